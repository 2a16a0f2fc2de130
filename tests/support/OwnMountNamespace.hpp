#pragma once

#include <filesystem>

namespace marlet::testing {

// Gives the calling process, while it has one thread, a mount namespace of its own (as its user,
// where it may not make one otherwise), whose mounts never reach the system's; false where the system
// lets it have none.
bool ownMountNamespace();
// In a mount namespace of the calling process's own, makes `folder` a mount point of its own (bound
// onto itself), which the system then refuses to move or rename (EBUSY), as it does an administrator's
// mount in that place; false where the system lets it make none.
bool mountInPlace(const std::filesystem::path& folder);

} // namespace marlet::testing
