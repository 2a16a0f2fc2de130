#include "quick/QuickActionsServiceProvider.hpp"

namespace marlet::QuickActionsServiceProvider {

// The platform has no services menu to register with.
void registerServices() {}

} // namespace marlet::QuickActionsServiceProvider
