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

// The side processes that must not outlive the app, one pid slot each, and the one file to delete.
// Every operation is a plain store, safe from any thread at any time.
class DeathChild {
public:
    enum Slot { whisperServer = 0, corrector = 1 };

    // Replaces the slot's pid ("register" in other words; that is a reserved word here).
    static void registerPid(Slot child, pid_t pid);
    // Empties the slot only while it holds `pid`, so a late notice of an old process never
    // unregisters its successor.
    static void clear(Slot child, pid_t pid);
    static pid_t registered(Slot child);
    // Arms a path of at most 1023 bytes; a longer one disarms.
    static void armFileUnlink(std::string_view path);
    static void disarmFileUnlink();
};

} // namespace marlet
