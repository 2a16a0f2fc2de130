#include "accessibility/TextWriteRoute.hpp"

#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

constexpr platform::RawValues<TextWriteRoute::Kind, 6> routeNames{{{
    {TextWriteRoute::directUnicode, "unicode"},
    {TextWriteRoute::clipboard, "clipboard"},
    {TextWriteRoute::accessibilitySelectedText, "ax-selected"},
    {TextWriteRoute::accessibilityValue, "ax-value"},
    {TextWriteRoute::backspace, "backspace"},
    {TextWriteRoute::keyEvent, "key-event"},
}}};

} // namespace

std::string_view TextWriteRoute::rawValue() const {
    return routeNames.rawValue(kind_);
}

std::optional<TextWriteRoute> TextWriteRoute::parse(std::string_view raw) {
    if (auto kind = routeNames.parse(raw)) {
        return TextWriteRoute(*kind);
    }
    return std::nullopt;
}

} // namespace marlet
