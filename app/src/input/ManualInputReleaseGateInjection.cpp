/*
 * The test switch is on only when both the command-line argument and the environment variable, set
 * to "1", are present. Launch code stores the arguments under a mutex, and the parameterless check
 * reads them there together with the current environment.
 */
#include "input/ManualInputReleaseGateInjection.hpp"

#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>

namespace marlet {
namespace {

struct ReleaseGateArguments {
    std::mutex mutex;
    std::vector<std::string> arguments;
};

ReleaseGateArguments& gateArguments() {
    return platform::Platform::current().shared<ReleaseGateArguments>();
}

} // namespace

bool ManualInputReleaseGateInjection::isActive(const std::vector<std::string>& arguments,
                                               const platform::Environment& environment) {
    return std::ranges::find(arguments, argument) != arguments.end() &&
           environment.is(environmentVariable, "1");
}

// Answers false until noteProcessArguments has run, because the stored list is still empty. The
// lock is held through the search, as the list is passed by reference.
bool ManualInputReleaseGateInjection::isActive() {
    ReleaseGateArguments& noted = gateArguments();
    std::lock_guard lock(noted.mutex);
    return isActive(noted.arguments, platform::Environment::current());
}

void ManualInputReleaseGateInjection::noteProcessArguments(std::vector<std::string> arguments) {
    ReleaseGateArguments& noted = gateArguments();
    std::lock_guard lock(noted.mutex);
    noted.arguments = std::move(arguments);
}

} // namespace marlet
