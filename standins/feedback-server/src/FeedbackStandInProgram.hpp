#pragma once

namespace marlet::standins::feedback {

// The whole program:
//   feedback-standin --port <P|0> --cert <pem> --key <pem> [--path <endpoint path>] [--apikey <key>]
//                    [--script <json>] [--journal <file>] [--uploads <folder>]
// Prints "listening <port>" once it accepts connections, then serves until SIGTERM or SIGINT, which
// end it with status 0. A wrong command line ends it with status 2, an unusable certificate or key
// with 3, a port it cannot have with 4.
int runFeedbackStandIn(int argc, const char* const* argv);

} // namespace marlet::standins::feedback
