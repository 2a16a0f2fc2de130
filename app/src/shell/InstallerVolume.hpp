#pragma once

// The installer disk image this build was copied from.
namespace marlet::InstallerVolume {

void scheduleCheck();

} // namespace marlet::InstallerVolume
