#pragma once

#include <string>
#include <string_view>

namespace marlet {

// A short signature of a text under a key made once per run, so that log lines of one run can tell
// texts apart without containing them. Any thread.
std::string textSignature(std::string_view text);

} // namespace marlet
