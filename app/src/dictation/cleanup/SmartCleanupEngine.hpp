#pragma once

#include "dictation/cleanup/SmartCleanupLanguageProfile.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "dictation/cleanup/SmartCleanupSkillRuntime.hpp"
#include "dictation/cleanup/SmartCleanupTrace.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// Runs the six stages in their fixed order (backtrack, fillers, commands, list, numbers,
// normalization), each on the output of the one before. Literal mode changes nothing.
struct SmartCleanupEngine {
    SmartCleanupProfiles profiles;
    SmartCleanupSkillSet enabledSkills;

    SmartCleanupResult clean(std::string_view text, SmartCleanupMode mode) const;
};

// The app's entry: profiles chosen for the dictation's reported language and text, the skills
// production may use.
struct SmartCleanup {
    static SmartCleanupResult clean(std::string_view text, SmartCleanupMode mode,
                                    std::optional<std::string_view> languageCode);
};

} // namespace marlet
