#pragma once

#include <filesystem>
#include <string_view>

namespace marlet::tools {

// Writes one of the tool's outputs whole, readable by all (0644), and prints its name and size: a
// temporary file beside it is renamed over the old one, so a run that stops half way leaves every
// file old or new, never half a model. Throws with the path and the system's reason when it cannot.
void writeOutput(const std::filesystem::path& file, std::string_view text);

} // namespace marlet::tools
