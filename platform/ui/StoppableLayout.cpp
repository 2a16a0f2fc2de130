#include "platform/ui/StoppableLayout.hpp"

#include <utility>

namespace marlet::platform::ui {
namespace {

// Thrown through the blueprints' measuring and placing, which hold nothing that an unwinding loses: a
// node keeps a size only once it is measured whole.
struct Stopped {};

struct Pass {
    const ViewGraph* tree = nullptr;
    const std::function<bool()>* stops = nullptr;
};
thread_local Pass pass;

} // namespace

bool StoppableLayout::run(const ViewGraph& tree, const std::function<bool()>& stops,
                          const std::function<void()>& layout) {
    // The pass around this one, if any, is its own again however this one ends.
    struct Restore {
        Pass outer;
        ~Restore() { pass = outer; }
    } const restore{std::exchange(pass, Pass{&tree, &stops})};
    try {
        layout();
    } catch (const Stopped&) {
        return false;
    }
    return true;
}

void StoppableLayout::check(const ViewGraph& tree) {
    if (pass.tree == &tree && (*pass.stops)()) {
        throw Stopped{};
    }
}

} // namespace marlet::platform::ui
