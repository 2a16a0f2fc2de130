#pragma once

#include "input/tap/ExecutableIdentity.hpp"

#include <optional>

namespace marlet::RunningExecutable {

// The identity of the main bundle's executable, taken once on first use (the tap's start) and
// never refreshed; none when there is no executable path or it cannot be examined.
std::optional<ExecutableIdentity> launchIdentity();
void takeLaunchIdentity();
// Whether the running executable is still the file at the bundle's executable path. A copy whose
// own executable can no longer be resolved is stale; an identity missing on either side alone
// never makes it so.
bool isIntact();
bool isIntact(bool pathResolvable, const std::optional<ExecutableIdentity>& launch,
              const std::optional<ExecutableIdentity>& current);

} // namespace marlet::RunningExecutable
