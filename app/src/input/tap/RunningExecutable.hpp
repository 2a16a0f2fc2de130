#pragma once

namespace marlet::RunningExecutable {

// Takes the identity of the executable file this copy was launched from, once.
void takeLaunchIdentity();
// Whether that file is still the one on disk.
bool isIntact();

} // namespace marlet::RunningExecutable
