#include "input/ManualInputReleaseGateInjection.hpp"

#include <algorithm>

namespace marlet {

bool ManualInputReleaseGateInjection::isActive(const std::vector<std::string>& arguments,
                                               const platform::Environment& environment) {
    return std::ranges::find(arguments, argument) != arguments.end() &&
           environment.is(environmentVariable, "1");
}

} // namespace marlet
