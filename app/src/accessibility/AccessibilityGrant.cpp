#include "accessibility/AccessibilityGrant.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

AccessibilityGrant& AccessibilityGrant::shared() { return platform::Platform::current().shared<AccessibilityGrant>(); }

// Grant changes are not tracked yet.
void AccessibilityGrant::refresh(bool) {}

} // namespace marlet
