#include "layout/LayoutText.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::LayoutText {

using platform::Text;

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out = Text::graphemes(Text::nfc(text));
    return out;
}

std::size_t characterCount(std::string_view text) {
    return Text::graphemeCount(Text::nfc(text));
}

bool isLetter(std::string_view character) {
    std::vector<char32_t> scalars = Text::codePoints(character);
    return !scalars.empty() && Text::isLetter(scalars.front());
}

bool hasLetter(std::string_view text) {
    std::vector<std::string> all = characters(text);
    return std::ranges::any_of(all, [](const std::string& c) { return isLetter(c); });
}

std::string lowercased(std::string_view text) {
    return Text::nfc(Text::lowercased(Text::nfc(text)));
}

std::string composed(std::string_view text) {
    return Text::nfc(text);
}

char32_t baseScalar(std::string_view character) {
    std::vector<char32_t> scalars = Text::codePoints(Text::nfd(character));
    return scalars.empty() ? 0 : scalars.front();
}

std::string prefix(std::string_view text, std::size_t count) {
    std::string out;
    for (const std::string& c : characters(text)) {
        if (count-- == 0) {
            break;
        }
        out += c;
    }
    return out;
}

} // namespace marlet::LayoutText
