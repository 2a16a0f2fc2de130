#pragma once

#include "platform/foundation/Process.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// Two copies of the app that reach the lock (flock) of the file at `path` at once: the test holds the
// lock, as a third copy might, starts `body` twice in children of its own (ChildThatMayWait), one with
// each of the arguments, and lets the lock go once both wait for it, as the system's table of locks
// lists them. How each ended; none for both when they did not both come to wait.
std::array<std::optional<platform::Process::Termination>, 2>
copiesQueuedOnLock(const std::filesystem::path& path, const std::string& body,
                   const std::array<std::vector<std::string>, 2>& arguments);

} // namespace marlet::testing
