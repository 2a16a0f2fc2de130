#include "feedback/FeedbackEmailPolicy.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::FeedbackEmailPolicy {

bool isValid(std::string_view text) {
    const std::string_view trimmed = platform::Text::trimmed(text);
    const auto characters = platform::Text::graphemes(trimmed);
    if (characters.empty() || characters.size() > maximumLength) {
        return false;
    }
    if (std::ranges::any_of(characters, [](const std::string& character) {
            return platform::Text::beginsWithWhitespace(character) || platform::Text::isLineBreak(character);
        })) {
        return false;
    }
    // An at sign that carries a combining mark is another character, as the person sees it.
    const auto at = std::ranges::find(characters, "@");
    return at != characters.begin() && at != characters.end() && at + 1 != characters.end() &&
           std::find(at + 1, characters.end(), "@") == characters.end();
}

} // namespace marlet::FeedbackEmailPolicy
