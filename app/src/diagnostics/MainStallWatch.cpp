#include "diagnostics/MainStallWatch.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <mutex>

namespace marlet::MainStallWatch {
namespace {

constexpr std::string_view nothing = "—";

struct Activity {
    std::mutex lock;
    std::string label{nothing};
};

Activity& activity() {
    return platform::Platform::current().shared<Activity>();
}

void setLabel(std::string_view label) {
    if (!platform::Thread::isMainThread()) {
        return;
    }
    Activity& a = activity();
    std::lock_guard lock(a.lock);
    a.label = label;
}

} // namespace

// The main thread is not watched for stalls yet.
void start() {}

void noteMainThreadActivity(std::string_view label) {
    setLabel(label);
}

void clearMainThreadActivity() {
    setLabel(nothing);
}

std::string mainThreadActivity() {
    Activity& a = activity();
    std::lock_guard lock(a.lock);
    return a.label;
}

} // namespace marlet::MainStallWatch
