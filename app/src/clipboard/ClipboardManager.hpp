#pragma once

#include "clipboard/ClipboardHistorySaver.hpp"
#include "clipboard/ClipboardHistoryStore.hpp"
#include "clipboard/ClipboardItem.hpp"
#include "clipboard/PasteboardSnapshot.hpp"
#include "input/TemporaryClipboardLease.hpp"
#include "platform/desktop/Pasteboard.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::platform {
class Timer;
}

namespace marlet {

// The answer of a write under a temporary lease.
struct TemporaryPasteboardWrite {
    std::int64_t changeCount = 0; // right after the write; negative when it cannot be told
    bool succeeded = false;
};

// The clipboard history: the plain texts the person copies, read from the general pasteboard by a
// poll, with their pins, kept in the user defaults (saved off the main thread). It holds what a
// history needs and no more: the settings file it shares with every other setting must stay small
// enough to read at every launch. It also lends the general pasteboard to the
// deliveries under temporary leases and gives the person's items back; the history never records
// what the app writes under a lease nor what it puts back. Main thread.
class ClipboardManager {
public:
    static constexpr std::string_view storeKey = "clipboardHistory";
    static constexpr std::string_view enabledKey = "clipboardEnabled";
    static constexpr std::string_view menuShortcutEnabledKey = "clipboardMenuShortcutEnabled";
    // Unpinned entries kept after every trim; pinned ones are never trimmed.
    static constexpr std::size_t max = 50;
    // The largest entry, stored: a copy that would store more is not recorded. Ten pins of it stay
    // well inside the whole list's bound.
    static constexpr std::size_t maxEntryBytes = 256 * 1024;
    // The whole stored list, about 5.3 MiB once in the settings file as base64: the oldest unpinned
    // entries go while it would store more.
    static constexpr std::size_t maxStoredBytes = 4 * 1024 * 1024;
    static constexpr double pollInterval = 0.6;
    static constexpr std::string_view pollActivity = "clipboard: polling the pasteboard";
    // How long a copy arriving from another device counts as still arriving.
    static constexpr double remoteCopyWindow = 180;

    using Token = TemporaryClipboardLease::Token;
    // Answers true to leave the pasteboard as it is when the lease ends.
    using RestoreGuard = std::function<bool()>;
    using Items = std::vector<std::shared_ptr<platform::PasteboardItem>>;

    static ClipboardManager& shared();
    // Adopts the pasteboard's change count, so nothing copied before is recorded, and loads the list.
    ClipboardManager();
    ~ClipboardManager();
    ClipboardManager(const ClipboardManager&) = delete;
    ClipboardManager& operator=(const ClipboardManager&) = delete;

    // The stored settings; true when absent.
    static bool isEnabled();
    static bool isMenuShortcutEnabled();
    // Stores the setting; off stops the poll, on starts it.
    void setEnabled(bool enabled);

    // A poll every 0.6 s on the main run loop while history is on; a copy made before it starts is
    // never recorded.
    void startPolling();
    void stopPolling();
    bool isPolling() const { return timer_ != nullptr; }
    // One tick: reads only the change count unless the pasteboard changed.
    void pollPasteboard();
    // A concealed, transient, auto-generated or remote-clipboard marker among the types.
    static bool containsIgnoredType(const std::vector<std::string>& types);

    // The history, newest first; pinned entries keep their place in it.
    const std::vector<ClipboardItem>& items() const { return items_; }
    // Records a text as read, or moves its unpinned entry to the front with its id and date. A text
    // over the entry bound is not recorded, with a line.
    void add(const std::string& text);
    // Refuses a pin past the limit.
    void togglePin(const std::string& id);
    void bringToFront(const std::string& id);
    void remove(const std::string& id);
    void replaceItems(std::vector<ClipboardItem> items);
    // Called after every change of the list; one listener at a time.
    std::function<void()> onChange;
    // Returns once every change so far is in the settings.
    void waitForSaves() { saver_.flush(); }

    // Pinned entries first, each group in history order.
    std::vector<ClipboardItem> menuItems() const;
    bool canPin(const ClipboardItem& item) const;
    static std::vector<ClipboardItem> pinnedItems(const std::vector<ClipboardItem>& items);

    // Ends any lease in force, then borrows the pasteboard. Without items the lease takes its own
    // snapshot and expects the change count it read, when the snapshot is complete. The expected
    // count holds only while it is still the pasteboard's, so a write between the snapshot and the
    // lease makes every write under it fail; without one nothing is ever put back.
    Token beginTemporaryLease(platform::Pasteboard& pasteboard, std::optional<Items> items,
                              std::optional<std::int64_t> expectedChangeCount, RestoreGuard restoreGuard);
    // A lease whose restore does its own giving back.
    Token beginLease(std::function<void()> restore);
    bool writeUnderLease(const Token& token, const std::function<TemporaryPasteboardWrite()>& write);
    // The lease is in force and the pasteboard still holds what it expects.
    bool isLeaseUntouched(const Token& token) const;
    bool hasActiveLease(const Token& token) const;
    // How the giving back went; none when the token's lease was not in force or keeps no items.
    std::optional<PasteboardRestore> endTemporaryLease(const Token& token);
    // Ends the lease in force, giving the pasteboard back at once; true when there was one.
    bool abandonLease();
    // Runs a write of the general pasteboard that the history must not record.
    void performWithoutRecording(const std::function<void()>& write);
    // A copy from another device has been on the pasteboard for less than three minutes.
    bool isRemoteCopyInProgress(const platform::Pasteboard& pasteboard);

private:
    struct PreservedPasteboardState;

    void load();
    void trim();
    void save();
    void changed();
    void noteRemoteCopy(std::int64_t changeCount);
    void adoptChangeCount();
    PasteboardRestore restore(PreservedPasteboardState& state);

    std::vector<ClipboardItem> items_;
    ClipboardHistoryStore::EntrySizes entrySizes_;
    ClipboardHistorySaver saver_;
    std::int64_t lastChangeCount_ = 0;
    std::shared_ptr<platform::Timer> timer_;
    TemporaryClipboardLease lease_;
    std::shared_ptr<PreservedPasteboardState> preserved_;
    std::optional<std::pair<std::int64_t, double>> remoteCopySeen_; // change count, first seen (uptime)
};

} // namespace marlet
