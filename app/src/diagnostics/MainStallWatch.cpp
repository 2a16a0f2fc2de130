#include "diagnostics/MainStallWatch.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <mutex>

namespace marlet::MainStallWatch {
namespace {

constexpr std::string_view noActivity = "—";

struct Activity {
    std::mutex lock;
    std::string label{noActivity};
};

Activity& activity() {
    return platform::Platform::current().shared<Activity>();
}

} // namespace

// Least body: the main thread is not watched for stalls yet.
void start() {}

void noteMainThreadActivity(std::string_view label) {
    if (!platform::Thread::isMainThread()) {
        return;
    }
    auto& state = activity();
    std::lock_guard guard(state.lock);
    state.label = label;
}

void clearMainThreadActivity() {
    noteMainThreadActivity(noActivity);
}

std::string mainThreadActivity() {
    auto& state = activity();
    std::lock_guard guard(state.lock);
    return state.label;
}

} // namespace marlet::MainStallWatch
