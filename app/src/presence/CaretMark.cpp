#include "presence/CaretMark.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

CaretMark& CaretMark::shared() {
    return platform::Platform::current().shared<CaretMark>();
}

// Least body: the mark is not drawn yet and its setting is not read; the phase asked for is kept.
void CaretMark::show(Phase phase) {
    phase_ = phase;
}
void CaretMark::hide() {
    phase_.reset();
}

// Least body: the mark does not fade after a quiet time yet, so the activity is only noted.
void CaretMark::noteWrite() {
    if (phase_) {
        lastActivity_ = platform::Clock::active().uptime();
    }
}

} // namespace marlet
