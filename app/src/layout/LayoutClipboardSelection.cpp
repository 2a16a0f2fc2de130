/*
 * Finds the selected text of a field, falling back from the direct attribute to a cut from the
 * whole value by range. readSelectedText gathers the inputs and resolveRead decides from them
 * without touching the element; matchesTyped then compares a later read with the expected text.
 */
#include "layout/LayoutClipboardSelection.hpp"

#include "accessibility/AXText.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::LayoutClipboardSelection {

Read readSelectedText(const platform::AXElement& element) {
    std::optional<std::string> selected = AXText::readSelectedText(element);
    if (selected && !selected->empty()) {
        return {Read::Kind::selected, *selected};
    }
    // The value is fetched only when a non-empty range makes the cut possible.
    std::optional<platform::AXRange> range = AXText::selectedRange(element);
    std::optional<std::string> value =
        range && range->length > 0 ? AXText::readValue(element) : std::optional<std::string>();
    return resolveRead(selected, range, value);
}

Read resolveRead(const std::optional<std::string>& selected, const std::optional<platform::AXRange>& range,
                 const std::optional<std::string>& value) {
    if (selected && !selected->empty()) {
        return {Read::Kind::selected, *selected};
    }
    // Without a range, an empty string counts as an empty selection, but a missing one means
    // nothing could be read.
    if (!range) {
        return {selected ? Read::Kind::empty : Read::Kind::unavailable, {}};
    }
    if (range->location < 0 || range->location == notFound || range->length < 0) {
        return {Read::Kind::unavailable, {}};
    }
    if (range->length == 0) {
        return {Read::Kind::empty, {}};
    }
    if (!value) {
        return {Read::Kind::unavailable, {}};
    }
    const std::u16string units = platform::Text::toUtf16(*value);
    const auto length = static_cast<std::int64_t>(units.size());
    // Subtracting avoids the overflow that location + length could cause. In a value of 10 units,
    // 4 units at 7 fail because 10 - 4 = 6 is below 7.
    if (length < range->length || length - range->length < range->location) {
        return {Read::Kind::unavailable, {}};
    }
    return {Read::Kind::selected,
            platform::Text::toUtf8(units.substr(static_cast<std::size_t>(range->location),
                                                static_cast<std::size_t>(range->length)))};
}

FieldSnapshot fieldSnapshot(const platform::AXElement& element) {
    return {AXText::readValue(element), AXText::selectedRange(element), AXText::readPlaceholder(element)};
}

// An empty `expected` is refused, so two empty reads do not pass as the same selection.
bool matchesTyped(const std::string& expected, const Read& read, bool sameField, bool typedGenUnchanged) {
    return sameField && typedGenUnchanged && !expected.empty() && read.kind == Read::Kind::selected &&
           read.text == expected;
}

} // namespace marlet::LayoutClipboardSelection
