#include "layout/LayoutEmptyScope.hpp"

#include "layout/LayoutClipboardSelection.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::LayoutEmptyScope {
namespace {

using platform::Text;

// The value's units when the caret stands collapsed inside it.
std::optional<std::u16string> valueAroundCaret(const std::optional<std::string>& value, std::int64_t caret,
                                               std::int64_t selectionLength, bool rangeAbsent) {
    if (!value || rangeAbsent || selectionLength != 0 || caret < 0 ||
        caret == LayoutClipboardSelection::notFound) {
        return std::nullopt;
    }
    std::u16string units = Text::toUtf16(*value);
    if (caret > static_cast<std::int64_t>(units.size())) {
        return std::nullopt;
    }
    return units;
}

bool unitIsLineBreak(char16_t unit) {
    return !(unit >= 0xD800 && unit <= 0xDFFF) && Text::isLineBreak(static_cast<char32_t>(unit));
}

} // namespace

bool showsOnlyPlaceholder(const std::optional<std::string>& value,
                          const std::optional<std::string>& placeholder) {
    return placeholder && !placeholder->empty() && value == placeholder;
}

bool beforeCaretIsEmpty(const std::optional<std::string>& value, std::int64_t caret,
                        std::int64_t selectionLength, bool rangeAbsent,
                        const std::optional<std::string>& placeholder) {
    std::optional<std::u16string> units = valueAroundCaret(value, caret, selectionLength, rangeAbsent);
    if (!units) {
        return false;
    }
    if (showsOnlyPlaceholder(value, placeholder)) {
        return true;
    }
    return Text::trimmed(std::u16string_view(*units).substr(0, static_cast<std::size_t>(caret))).empty();
}

bool paragraphIsEmpty(const std::optional<std::string>& value, std::int64_t caret,
                      std::int64_t selectionLength, bool rangeAbsent,
                      const std::optional<std::string>& placeholder) {
    std::optional<std::u16string> units = valueAroundCaret(value, caret, selectionLength, rangeAbsent);
    if (!units) {
        return false;
    }
    if (showsOnlyPlaceholder(value, placeholder)) {
        return true;
    }
    auto start = static_cast<std::size_t>(caret);
    while (start > 0 && !unitIsLineBreak((*units)[start - 1])) {
        --start;
    }
    auto end = static_cast<std::size_t>(caret);
    while (end < units->size() && !unitIsLineBreak((*units)[end])) {
        ++end;
    }
    return Text::trimmed(std::u16string_view(*units).substr(start, end - start)).empty();
}

} // namespace marlet::LayoutEmptyScope
