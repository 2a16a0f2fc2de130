#include "accessibility/FocusSnapshot.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

FocusSnapshot& FocusSnapshot::shared() { return platform::Platform::current().shared<FocusSnapshot>(); }

// The focus is not cached yet.
void FocusSnapshot::start() {}

} // namespace marlet
