#pragma once

namespace marlet {

// What writes killed midway leave behind: the temporary file of an atomic write, a whole copy of
// the settings or the secrets. The launch removes those of processes that are gone from the app's
// own folders (the preferences, the secrets' folder and the app data folder with its meetings),
// with one line when anything went.
namespace InterruptedWrites {

void sweep();

} // namespace InterruptedWrites
} // namespace marlet
