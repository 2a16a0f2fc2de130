#pragma once

#include <filesystem>
#include <optional>

namespace marlet {

// What the fatal-signal handler cleans up when the process dies: the prepared capture file, which
// holds nothing worth keeping until a recording starts in it.
namespace DeathChild {

void armFileUnlink(const std::filesystem::path& path);
void disarmFileUnlink();
// The file a fatal signal would delete now.
std::optional<std::filesystem::path> armedFile();

} // namespace DeathChild
} // namespace marlet
