#include "delivery/NativeLiveTypingPastePolicy.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet::NativeLiveTypingPastePolicy {

std::optional<std::string> leadingBreakBatch(const std::vector<std::string>& queued,
                                             bool needsFollowingText) {
    using platform::Text;
    if (queued.empty() || !Text::isLineBreak(std::string_view(queued.front()))) {
        return std::nullopt;
    }
    std::string batch;
    for (const std::string& character : queued) {
        if (needsFollowingText ? !Text::beginsWithWhitespace(character)
                               : !Text::isLineBreak(std::string_view(character))) {
            if (needsFollowingText) {
                return batch + character;
            }
            break;
        }
        batch += character;
    }
    if (needsFollowingText) {
        return std::nullopt;
    }
    return batch;
}

} // namespace marlet::NativeLiveTypingPastePolicy
