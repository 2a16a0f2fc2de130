#include "shell/AppQuit.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"
#include "shell/AppDelegate.hpp"

#include <atomic>

namespace marlet::AppQuit {
namespace {

struct Flags {
    std::atomic<bool> serviceExit = false;
};

} // namespace

void serviceExit(std::string_view reason) {
    platform::Platform::current().shared<Flags>().serviceExit = true;
    Log::write("service exit: " + std::string(reason));
    AppDelegate::shared().terminate();
}

bool isServiceExit() {
    return platform::Platform::current().shared<Flags>().serviceExit;
}

} // namespace marlet::AppQuit
