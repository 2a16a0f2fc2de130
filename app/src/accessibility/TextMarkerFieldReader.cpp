#include "accessibility/TextMarkerFieldReader.hpp"

#include "accessibility/AXTypedRead.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {

using platform::AXTextMarker;
using platform::AXTextMarkerRange;
using platform::AXValue;

std::optional<std::string> TextMarkerFieldReader::string(const platform::AXElement& element,
                                                         const AXTextMarkerRange& range) {
    return AXTypedRead::parameterized<std::string>(element, "AXStringForTextMarkerRange", AXValue(range));
}

std::optional<FocusedField> TextMarkerFieldReader::read(const platform::AXElement& element, float timeout) {
    platform::Desktop::current().accessibility().setMessagingTimeout(element, timeout);
    auto selected = AXTypedRead::attribute<AXTextMarkerRange>(element, "AXSelectedTextMarkerRange");
    auto selectedText = selected ? string(element, *selected) : std::nullopt;
    if (!selectedText || !selectedText->empty()) {
        return std::nullopt;
    }
    AXTextMarker caret = selected->end;
    auto previous = AXTypedRead::parameterized<AXTextMarker>(element, "AXPreviousTextMarkerForTextMarker",
                                                             AXValue(caret));
    auto paragraph = previous ? AXTypedRead::parameterized<AXTextMarkerRange>(
                                    element, "AXParagraphTextMarkerRangeForTextMarker", AXValue(*previous))
                              : std::nullopt;
    if (!paragraph) {
        return std::nullopt;
    }
    auto whole = string(element, *paragraph);
    auto before = string(element, AXTextMarkerRange{paragraph->start, caret});
    auto after = string(element, AXTextMarkerRange{caret, paragraph->end});
    if (!whole || !before || !after || *before + *after != *whole) {
        return std::nullopt;
    }
    auto caretOffset = static_cast<std::int64_t>(platform::Text::utf16Length(*before));
    return FocusedField{*whole, platform::AXRange{caretOffset, 0}, element, std::string("markers")};
}

} // namespace marlet
