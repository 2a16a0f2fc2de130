#pragma once

#include "platform/foundation/Text.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// A text as it reads once one layer of escaping is taken back, each of its units knowing the
// units of the text it was read from, so that what is found in it can be replaced in the text itself.
struct SecretTextView {
    std::u16string text;
    std::vector<platform::Utf16Range> origin; // per unit of `text`, the line's units it stands for

    // The line itself.
    static SecretTextView of(std::u16string_view line);
    // The line and the readings of it with escapes taken back, each only when it differs from the one it
    // was read from: backslash escapes (JSON's, "\u{…}" and "\uXXXX" among them), percent escapes with "+"
    // for a blank, and HTML's character references, layer upon layer as far as `maxViews` allows.
    static std::vector<SecretTextView> all(std::u16string_view line);
    static constexpr std::size_t maxViews = 6;

    // The line's units a range of `text` stands for; the range is not empty.
    platform::Utf16Range inLine(platform::Utf16Range range) const;

    std::optional<SecretTextView> backslashesTakenBack() const;
    std::optional<SecretTextView> percentEscapesTakenBack() const;
    std::optional<SecretTextView> characterReferencesTakenBack() const;
};

} // namespace marlet
