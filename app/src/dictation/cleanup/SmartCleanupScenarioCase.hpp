#pragma once

#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "dictation/cleanup/SmartCleanupSkillRuntime.hpp"
#include "platform/foundation/RawValues.hpp"

#include <string>
#include <vector>

namespace marlet {

enum class SmartCleanupScenarioOrigin { builtIn, generated, confirmedCorrection };

inline constexpr platform::RawValues<SmartCleanupScenarioOrigin, 3> smartCleanupScenarioOriginNames{{{
    {SmartCleanupScenarioOrigin::builtIn, "builtIn"},
    {SmartCleanupScenarioOrigin::generated, "generated"},
    {SmartCleanupScenarioOrigin::confirmedCorrection, "confirmedCorrection"},
}}};

// One input, the exact text the engine must make of it in a mode, and the list skills it exercises.
struct SmartCleanupScenarioCase {
    std::string id;
    std::string input;
    std::string expected;
    SmartCleanupMode mode = SmartCleanupMode::clean;
    SmartCleanupScenarioOrigin origin = SmartCleanupScenarioOrigin::builtIn;
    std::vector<SmartCleanupSkillID> requiredSkills;

    friend bool operator==(const SmartCleanupScenarioCase&, const SmartCleanupScenarioCase&) = default;
};

} // namespace marlet
