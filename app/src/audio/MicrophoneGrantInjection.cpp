/*
 * Decides whether a test run should treat the microphone as not granted. The process arguments are
 * noted once into shared state behind a mutex, and the query later combines them with the current
 * environment.
 */
#include "audio/MicrophoneGrantInjection.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>

namespace marlet {
namespace {

struct ProcessArguments {
    std::mutex mutex;
    std::vector<std::string> arguments;
};

ProcessArguments& processArguments() {
    return platform::Platform::current().shared<ProcessArguments>();
}

} // namespace

// Both conditions must hold, and the value must be exactly "1"; "true" does not count.
bool MicrophoneGrantInjection::forcesNotGranted(
    const std::vector<std::string>& arguments,
    const std::map<std::string, std::string, std::less<>>& environment) {
    auto forced = environment.find("MARLET_MICROPHONE_TEST_FORCE_NOT_GRANTED");
    return std::ranges::find(arguments, "--microphone-grant-test") != arguments.end() &&
           forced != environment.end() && forced->second == "1";
}

// Before any arguments are noted the list is empty, so the answer is false. The lock is held
// through the check because the list is passed by reference.
bool MicrophoneGrantInjection::forcesNotGranted() {
    auto& noted = processArguments();
    std::lock_guard lock(noted.mutex);
    return forcesNotGranted(noted.arguments, platform::Environment::current().all());
}

void MicrophoneGrantInjection::noteProcessArguments(std::vector<std::string> arguments) {
    auto& noted = processArguments();
    std::lock_guard lock(noted.mutex);
    // Replaces the earlier list instead of adding to it.
    noted.arguments = std::move(arguments);
}

} // namespace marlet
