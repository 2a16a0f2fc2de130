#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace marlet {

// How a text reaches another application's field.
class TextWriteRoute {
public:
    enum Kind {
        directUnicode,             // synthetic key events carrying Unicode text
        clipboard,                 // paste through the pasteboard
        accessibilitySelectedText, // accessibility write of the selected text
        accessibilityValue,        // accessibility write of the whole value
        backspace,                 // synthetic Backspace keys
        keyEvent,                  // other synthetic key events
    };

    static constexpr std::array allCases{directUnicode,      clipboard, accessibilitySelectedText,
                                         accessibilityValue, backspace, keyEvent};

    constexpr TextWriteRoute(Kind kind) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    std::string_view rawValue() const;
    // Exact, case-sensitive match of a raw value; anything else is none.
    static std::optional<TextWriteRoute> parse(std::string_view raw);

private:
    Kind kind_;
};

} // namespace marlet
