#include "settings/home/V4HomeLine.hpp"

namespace marlet {
namespace {

constexpr std::string_view placeholder = "%@";

} // namespace

// The line is made in the interface language as the page is built, so it is shown as it stands.
platform::ui::Text V4HomeLine::styledText(platform::ui::Color keyColor) const {
    const std::size_t at = text.find(placeholder);
    if (!key || at == std::string::npos) {
        return platform::ui::Text::verbatim(text);
    }
    return platform::ui::Text::verbatim(
        {{.text = text.substr(0, at)},
         {.text = *key, .weight = platform::ui::FontWeight::semibold, .color = keyColor},
         {.text = text.substr(at + placeholder.size())}});
}

std::string V4HomeLine::filled() const {
    if (!key) {
        return text;
    }
    std::string result = text;
    for (std::size_t at = result.find(placeholder); at != std::string::npos;
         at = result.find(placeholder, at + key->size())) {
        result.replace(at, placeholder.size(), *key);
    }
    return result;
}

} // namespace marlet
