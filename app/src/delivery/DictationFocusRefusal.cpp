/*
 * Turns facts already read about the focus and window into outcome and log words, without any
 * accessibility call of its own.
 */
#include "delivery/DictationFocusRefusal.hpp"

namespace marlet::DictationFocusRefusal {

// The first match decides the word: a secure focus in a window without a readable frame gives
// "secure-focus".
std::optional<std::string> beforeSearch(bool focusedPresent, bool focusAnsweredNoValue, bool roleReadable,
                                        bool focusedSecure, bool windowFrameReadable) {
    if (focusedPresent && !roleReadable) {
        return "focus-role-unreadable";
    }
    if (focusedPresent && focusedSecure) {
        return "secure-focus";
    }
    if (!focusedPresent && !focusAnsweredNoValue) {
        return "focus-lookup-failed";
    }
    if (!windowFrameReadable) {
        return "window-frame-unreadable";
    }
    return std::nullopt;
}

// Earlier flags win, so an element that is both gives "candidate".
std::string focusNowText(bool nothingFocused, bool candidate, bool keyDownFocus) {
    return nothingFocused ? "none" : candidate ? "candidate" : keyDownFocus ? "key-down-focus" : "other";
}

} // namespace marlet::DictationFocusRefusal
