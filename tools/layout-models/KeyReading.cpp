/*
 * Finds the keys that type a word on one layout and returns what they type on the other, so
 * "ghbdtn" from US to Russian gives "привет".
 */
#include "tools/layout-models/KeyReading.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet::tools {

std::optional<std::string> KeyReading::operator()(std::string_view word) const {
    std::string reading;
    for (const std::string& character : platform::Text::graphemes(word)) {
        auto stroke = from_.strokeFor(character);
        if (!stroke) {
            return std::nullopt;
        }
        std::uint32_t state = (stroke->shift ? platform::KeyLayout::shiftState : 0) |
                              (stroke->option ? platform::KeyLayout::optionState : 0);
        // Reset for each character, so no dead key carries over to the next.
        std::uint32_t deadKey = 0;
        std::string typed = to_.translate(stroke->keyCode, state, deadKey);
        // One key without text voids the whole word, not just that letter.
        if (typed.empty()) {
            return std::nullopt;
        }
        reading += typed;
    }
    return reading;
}

} // namespace marlet::tools
