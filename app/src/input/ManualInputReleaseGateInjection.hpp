#pragma once

#include "platform/foundation/Environment.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Test switch that makes the exact input-source selection fail after a granted switch.
namespace ManualInputReleaseGateInjection {

inline constexpr std::string_view argument = "--manual-input-release-gate";
inline constexpr std::string_view environmentVariable = "MARLET_MANUAL_INPUT_TEST_FORCE_TIS_FAILURE";

bool isActive(const std::vector<std::string>& arguments, const platform::Environment& environment);
// With the process's arguments as the launch noted them, and its environment.
bool isActive();
void noteProcessArguments(std::vector<std::string> arguments);

} // namespace ManualInputReleaseGateInjection
} // namespace marlet
