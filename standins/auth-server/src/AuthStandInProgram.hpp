#pragma once

namespace marlet::standins::auth {

// The whole program:
//   auth-standin --port <P|0> --cert <pem> --key <pem> --publishable-key <key>
//                [--script <json>] [--journal <file>]
// with the exit statuses of every stand-in server program (`runServerProgram`).
int runAuthStandIn(int argc, const char* const* argv);

} // namespace marlet::standins::auth
