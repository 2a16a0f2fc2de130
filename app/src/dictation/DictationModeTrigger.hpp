#pragma once

#include "dictation/cleanup/SmartCleanupMode.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// A cleanup mode chosen for one dictation by a phrase said at its very start ("дословно, …",
// "списком: …"): the phrase is stripped and the mode returned with the rest. Only Russian has
// trigger phrases; none selects the clean mode.
class DictationModeTrigger {
public:
    using Trigger = std::pair<std::string, SmartCleanupMode>;

    DictationModeTrigger() = delete;

    // The trigger phrases for a language, in the order they are tried. With a text, a language its
    // script contradicts has none.
    static std::vector<Trigger> triggers(std::optional<std::string_view> language,
                                         std::optional<std::string_view> text);
    static std::optional<std::pair<SmartCleanupMode, std::string>>
    detect(std::string_view text, std::optional<std::string_view> language);
};

} // namespace marlet
