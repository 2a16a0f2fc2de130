#pragma once

#include <string_view>

namespace marlet {

// The clipboard history.
class ClipboardManager {
public:
    static constexpr std::string_view enabledKey = "clipboardEnabled";
    static constexpr std::string_view menuShortcutEnabledKey = "clipboardMenuShortcutEnabled";

    static ClipboardManager& shared();
    void startPolling();

    // The stored settings; true when absent.
    static bool isEnabled();
    static bool isMenuShortcutEnabled();
    // A physical Command shortcut wins over an internal pasteboard write: its preserved state is
    // forgotten and the temporary lease ends. True when a lease was active.
    bool yieldToPhysicalShortcut();
    // Ends a temporary lease a delivery still holds, restoring the person's pasteboard at once.
    // True when there was one.
    bool abandonLease();
};

} // namespace marlet
