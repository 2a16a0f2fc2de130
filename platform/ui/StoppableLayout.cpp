#include "platform/ui/StoppableLayout.hpp"

#include <utility>

namespace marlet::platform::ui {
namespace {

// Thrown through the blueprints' measuring and placing, which hold nothing that an unwinding loses: a
// node keeps a size only once it is measured whole.
struct Stopped {};

thread_local const std::function<bool()>* stopsNow = nullptr;

} // namespace

bool StoppableLayout::run(const std::function<bool()>& stops, const std::function<void()>& layout) {
    const std::function<bool()>* const outer = std::exchange(stopsNow, &stops);
    bool whole = true;
    try {
        layout();
    } catch (const Stopped&) {
        whole = false;
    }
    stopsNow = outer;
    return whole;
}

void StoppableLayout::check() {
    if (stopsNow && (*stopsNow)()) {
        throw Stopped{};
    }
}

} // namespace marlet::platform::ui
