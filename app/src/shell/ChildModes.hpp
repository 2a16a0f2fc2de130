#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marlet::ChildModes {

// The exit code when the arguments make this process the recognition worker or the shader
// warm-up child; none when it is the application.
std::optional<int> run(const std::vector<std::string>& arguments);

} // namespace marlet::ChildModes
