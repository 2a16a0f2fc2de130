#include "presence/LadderPresence.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet::LadderPresence {

namespace {
struct LadderShown {
    LadderState state = LadderState::rest;
};
} // namespace

// Least body: the status-bar ladder is not drawn yet; the state asked for is kept.
void turnOff() {}
void setState(LadderState state) {
    platform::Platform::current().shared<LadderShown>().state = state;
}
LadderState state() {
    return platform::Platform::current().shared<LadderShown>().state;
}

} // namespace marlet::LadderPresence
