#pragma once

namespace marlet {

class InputRouter;

// The typing statistics' step in the input router: every physical key-down is counted.
namespace TypingStatsInput {

void handleSteps(InputRouter& router);

} // namespace TypingStatsInput
} // namespace marlet
