#pragma once

#include <string_view>
#include <sys/types.h>

namespace marlet {

// The cause of every death the app can see goes into the app log: a fatal signal, a normal exit or
// an uncaught exception. Before the process goes, the registered side processes are killed and
// the armed file is deleted. Everything the handlers touch is prepared beforehand in static memory,
// so they allocate nothing, take no lock and call only open, write, close, unlink, kill, signal and
// raise.
namespace DeathInstrumentation {

// Main thread, once at launch: the log path, the uncaught-exception handler, the fatal-signal
// handler for SIGTERM, SIGINT, SIGSEGV, SIGABRT, SIGILL, SIGBUS and SIGFPE, SIGPIPE ignored and the
// exit handler.
void install();

} // namespace DeathInstrumentation

} // namespace marlet
