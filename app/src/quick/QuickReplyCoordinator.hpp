#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet::QuickReplyCoordinator {

// The numbers an answer brings that its source did not hold (spaces inside a number and an English
// ordinal ending do not count), each once, in ascending order. Pure; any thread.
std::vector<std::string> newNumbers(std::string_view result, std::string_view source);

} // namespace marlet::QuickReplyCoordinator
