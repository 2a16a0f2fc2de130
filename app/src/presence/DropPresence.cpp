#include "presence/DropPresence.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

DropPresence& DropPresence::shared() {
    return platform::Platform::current().shared<DropPresence>();
}

// Least body: the drop is not drawn yet; the state asked for is kept.
void DropPresence::setState(DropState state, bool, bool cloud) {
    state_ = state;
    cloud_ = cloud;
}

} // namespace marlet
