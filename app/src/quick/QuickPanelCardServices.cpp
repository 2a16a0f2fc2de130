/*
 * Hands out the platform's shared services object, so replacing the platform replaces it.
 */
#include "quick/QuickPanelCardServices.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

QuickPanelCardServices& QuickPanelCardServices::shared() {
    return platform::Platform::current().shared<QuickPanelCardServices>();
}

} // namespace marlet
