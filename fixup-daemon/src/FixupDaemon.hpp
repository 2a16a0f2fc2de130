#pragma once

namespace marlet {

// The daemon from start to service: loads the tokenizer and the model of the model folder, then serves
// corrections on the loopback port. Returns only with an exit code for a start that failed.
int runFixupDaemon(int argc, const char* const* argv);

} // namespace marlet
