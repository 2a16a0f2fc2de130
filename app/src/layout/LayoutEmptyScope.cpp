#include "layout/LayoutEmptyScope.hpp"

#include "layout/LayoutClipboardSelection.hpp"
#include "platform/foundation/Text.hpp"

#include <variant>

namespace marlet::LayoutEmptyScope {
namespace {

using platform::Text;

// The value's units around a collapsed caret inside it, or the answer known before looking at them:
// false when the value, the range or the caret does not allow a look, true for a placeholder.
std::variant<bool, std::u16string> scopeUnits(const std::optional<std::string>& value, std::int64_t caret,
                                              std::int64_t selectionLength, bool rangeAbsent,
                                              const std::optional<std::string>& placeholder) {
    if (!value || rangeAbsent || selectionLength != 0 || caret < 0 ||
        caret == LayoutClipboardSelection::notFound) {
        return false;
    }
    std::u16string units = Text::toUtf16(*value);
    if (caret > static_cast<std::int64_t>(units.size())) {
        return false;
    }
    if (showsOnlyPlaceholder(value, placeholder)) {
        return true;
    }
    return units;
}

bool unitIsLineBreak(char16_t unit) {
    return !(unit >= 0xD800 && unit <= 0xDFFF) && Text::isLineBreak(static_cast<char32_t>(unit));
}

// Whether the units `slice` picks around the caret are blank, once the value allows a look at them.
template <typename Slice>
bool scopeIsBlank(const std::optional<std::string>& value, std::int64_t caret, std::int64_t selectionLength,
                  bool rangeAbsent, const std::optional<std::string>& placeholder, Slice slice) {
    std::variant<bool, std::u16string> scope = scopeUnits(value, caret, selectionLength, rangeAbsent, placeholder);
    if (const bool* known = std::get_if<bool>(&scope)) {
        return *known;
    }
    const std::u16string_view units = std::get<std::u16string>(scope);
    return Text::trimmed(slice(units, static_cast<std::size_t>(caret))).empty();
}

} // namespace

bool showsOnlyPlaceholder(const std::optional<std::string>& value,
                          const std::optional<std::string>& placeholder) {
    return placeholder && !placeholder->empty() && value == placeholder;
}

bool beforeCaretIsEmpty(const std::optional<std::string>& value, std::int64_t caret,
                        std::int64_t selectionLength, bool rangeAbsent,
                        const std::optional<std::string>& placeholder) {
    return scopeIsBlank(value, caret, selectionLength, rangeAbsent, placeholder,
                        [](std::u16string_view units, std::size_t at) { return units.substr(0, at); });
}

bool paragraphIsEmpty(const std::optional<std::string>& value, std::int64_t caret,
                      std::int64_t selectionLength, bool rangeAbsent,
                      const std::optional<std::string>& placeholder) {
    return scopeIsBlank(value, caret, selectionLength, rangeAbsent, placeholder,
                        [](std::u16string_view units, std::size_t at) {
                            std::size_t start = at;
                            while (start > 0 && !unitIsLineBreak(units[start - 1])) {
                                --start;
                            }
                            std::size_t end = at;
                            while (end < units.size() && !unitIsLineBreak(units[end])) {
                                ++end;
                            }
                            return units.substr(start, end - start);
                        });
}

} // namespace marlet::LayoutEmptyScope
