#pragma once

// Keep-awake.
namespace marlet::StayAwake {

// Re-establishes keep-awake; true when a left-over sleep block that nothing will release was found.
bool restoreAtLaunch();

} // namespace marlet::StayAwake
