#pragma once

namespace marlet::standins::whisper {

// The whole program: checks the command line and the model files (a message on standard error and
// exit status 2 or 3 when they are wrong, 4 when the port cannot be had), then serves until SIGTERM
// or SIGINT, which end it with status 0.
int runWhisperServer(int argc, const char* const* argv);

} // namespace marlet::standins::whisper
