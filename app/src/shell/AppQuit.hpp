#pragma once

#include <string_view>

namespace marlet::AppQuit {

// Quits without the quit question for a service reason (service modes, duplicate launch, relaunch).
void serviceExit(std::string_view reason);
bool isServiceExit();

} // namespace marlet::AppQuit
