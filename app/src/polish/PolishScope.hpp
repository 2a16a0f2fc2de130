#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The paragraph a polish read its text from: the field's owner (-1 when unknown), the element and
// where the paragraph starts in the field's value.
struct PolishParagraphIdentity {
    std::int32_t ownerPID = -1;
    std::int64_t elementHash = 0;
    std::int64_t startUTF16 = 0;
    friend bool operator==(const PolishParagraphIdentity&, const PolishParagraphIdentity&) = default;
};

// Which part of a selection or paragraph a polish sends: what the last polish of the same
// paragraph left is not sent again, and a text above the cap sends only its last sentence.
// Counts are characters (graphemes). Main thread.
class PolishScope {
public:
    static constexpr std::size_t cap = 4000;

    // `head` stays as it is in the field; `text` goes to the corrector.
    struct Split {
        std::string head;
        std::string text;
        friend bool operator==(const Split&, const Split&) = default;
    };

    // The text after the last sentence end (a terminator, the closing marks and the white space
    // after it) that something follows; the whole text without one.
    static Split splitLastSentence(std::string_view text);

    Split scope(const std::string& target, bool ownSelection,
                const std::optional<PolishParagraphIdentity>& paragraph);

    // What the last polish left in the field, head included; empty when nothing is remembered.
    std::string lastPolishOutput;
    std::optional<PolishParagraphIdentity> lastPolishParagraphID;
};

} // namespace marlet
