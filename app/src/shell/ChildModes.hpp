#pragma once

#include <string>
#include <vector>

namespace marlet::ChildModes {

// Turns the process into the recognition worker or the shader warm-up child when the arguments
// ask for one (and does not return then); otherwise returns and the application starts.
void run(const std::vector<std::string>& arguments);

} // namespace marlet::ChildModes
