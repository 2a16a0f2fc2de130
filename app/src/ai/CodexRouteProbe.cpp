#include "ai/CodexRouteProbe.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>
#include <string>

namespace marlet::CodexRouteProbe {
namespace {

struct LastRouteLine {
    std::mutex mutex;
    std::string line;
};

} // namespace

// Least body: there is no Codex route to probe yet; the choice stays open.
void settleReasoningRouteOnce(platform::Defaults&) {}

void logRoute(std::string_view route, std::string_view reason) {
    auto line = "cloud route: " + std::string(route) + " (" + std::string(reason) + ")";
    auto& last = platform::Platform::current().shared<LastRouteLine>();
    {
        std::lock_guard lock(last.mutex);
        if (last.line == line) {
            return;
        }
        last.line = line;
    }
    Log::write(line);
}

} // namespace marlet::CodexRouteProbe
