#include "presence/CursorDictationOrb.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

CursorDictationOrb& CursorDictationOrb::shared() {
    return platform::Platform::current().shared<CursorDictationOrb>();
}

// Least body: the orb is not drawn yet and its setting is not read; the mode asked for is kept.
void CursorDictationOrb::show(CursorOrbMode mode) {
    mode_ = mode;
}
void CursorDictationOrb::hide() {
    mode_.reset();
}

} // namespace marlet
