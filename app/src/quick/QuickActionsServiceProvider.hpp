#pragma once

namespace marlet::QuickActionsServiceProvider {

// Registers the quick actions as services of the system.
void registerServices();

} // namespace marlet::QuickActionsServiceProvider
