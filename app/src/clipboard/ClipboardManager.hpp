#pragma once

#include "clipboard/PasteboardSnapshot.hpp"
#include "input/TemporaryClipboardLease.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The answer of a write under a temporary lease.
struct TemporaryPasteboardWrite {
    std::int64_t changeCount = 0;
    bool succeeded = false;
};

// One entry of the clipboard history.
struct ClipboardItem {
    std::string id;
    std::string text;
    platform::Date date;
    bool pinned = false;
    bool operator==(const ClipboardItem&) const = default;
};

// The clipboard history, and the temporary lease under which a delivery borrows the general
// pasteboard and gives the person's items back. Main thread.
class ClipboardManager {
public:
    static constexpr std::string_view enabledKey = "clipboardEnabled";
    static constexpr std::string_view menuShortcutEnabledKey = "clipboardMenuShortcutEnabled";
    // How long a copy arriving from another device counts as still arriving.
    static constexpr double remoteCopyWindow = 180;

    using Token = TemporaryClipboardLease::Token;
    // Answers true to leave the pasteboard as it is when the lease ends.
    using RestoreGuard = std::function<bool()>;
    using Items = std::vector<std::shared_ptr<platform::PasteboardItem>>;

    static ClipboardManager& shared();
    void startPolling();

    // The stored settings; true when absent.
    static bool isEnabled();
    static bool isMenuShortcutEnabled();

    // The history, newest first.
    static constexpr std::size_t pinLimit = 10;
    std::vector<ClipboardItem>& items() { return items_; }
    // Pinned entries first, each group in history order.
    std::vector<ClipboardItem> menuItems() const;
    // Already pinned, or fewer than `pinLimit` pinned.
    bool canPin(const ClipboardItem& item) const;
    // Refuses a pin past the limit.
    void togglePin(const std::string& id);
    void bringToFront(const std::string& id);
    // A concealed, transient, auto-generated or remote-clipboard marker among the types.
    static bool containsIgnoredType(const std::vector<std::string>& types);

    // Ends any lease in force, then borrows the pasteboard. Without items the lease takes its own
    // snapshot. The change count is expected only while it is still the pasteboard's, so a write
    // between the snapshot and the lease makes the first write under it fail.
    Token beginTemporaryLease(platform::Pasteboard& pasteboard, std::optional<Items> items,
                              std::int64_t changeCount, bool noExpectedCount, RestoreGuard restoreGuard);
    bool writeUnderLease(const Token& token, const std::function<TemporaryPasteboardWrite()>& write);
    // The lease is in force and the pasteboard still holds what was written under it.
    bool isLeaseUntouched(const Token& token) const;
    bool hasActiveLease(const Token& token) const;
    // How the giving back went; none when the token's lease was not in force.
    std::optional<PasteboardRestore> endTemporaryLease(const Token& token);
    // Ends the lease in force, giving the pasteboard back at once; true when there was one.
    bool abandonLease();
    // A physical Command shortcut wins over an internal pasteboard write.
    bool yieldToPhysicalShortcut() { return abandonLease(); }
    // A copy from another device has been on the pasteboard for less than three minutes.
    bool isRemoteCopyInProgress(const platform::Pasteboard& pasteboard);

private:
    struct PreservedPasteboardState;

    static PasteboardRestore restore(PreservedPasteboardState& state);

    std::vector<ClipboardItem> items_;
    TemporaryClipboardLease lease_;
    std::shared_ptr<PreservedPasteboardState> preserved_;
    std::optional<std::pair<std::int64_t, double>> remoteCopySeen_; // change count, first seen (uptime)
};

} // namespace marlet
