#include "layout/ShadowEvidenceV2.hpp"

#include "platform/foundation/Text.hpp"

#include <array>

namespace marlet {
namespace {

using platform::Text;

constexpr std::array<std::string_view, 5> startNames{"clean", "click", "nav", "bs", "mod"};

} // namespace

std::string VerdictV2::logText() const {
    switch (kind) {
    case Kind::convert:
        return "convert(" + to + ")";
    case Kind::keep:
        return "keep";
    case Kind::deferToBoundary:
        return "defer";
    }
    return "keep";
}

std::string_view rawValue(WordStartV2 start) {
    return startNames[static_cast<std::size_t>(start)];
}

WordStartV2 wordStartV2(std::string_view raw) {
    for (std::size_t i = 0; i < startNames.size(); ++i) {
        if (startNames[i] == raw) {
            return static_cast<WordStartV2>(i);
        }
    }
    return WordStartV2::clean;
}

bool notAllCapitals(std::string_view text) {
    for (const std::string& character : Text::graphemes(text)) {
        std::vector<char32_t> scalars = Text::codePoints(character);
        if (scalars.empty() || !Text::isLetter(scalars.front())) {
            return true;
        }
        if (scalars.size() == 1 && Text::isUppercase(scalars.front())) {
            continue;
        }
        std::string upper = Text::uppercased(character);
        if (upper != character) {
            return true;
        }
        if (scalars.size() == 1) {
            continue; // a letter without case
        }
        if (Text::lowercased(character) == character) {
            return true;
        }
    }
    return false;
}

} // namespace marlet
