#include "presence/CaretMark.hpp"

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

} // namespace marlet
