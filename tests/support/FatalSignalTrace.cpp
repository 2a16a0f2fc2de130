// Linked into every test program: one that dies of an arithmetic fault first prints its stack to the
// standard error, then dies of it as it would have. The fault has come only in runs of the whole suite
// at once, never in a test run alone, so the stack is all a failing run can tell of it.
#include <csignal>
#include <execinfo.h>
#include <unistd.h>

namespace {

constexpr int mostFrames = 64;

void printStack(int signal) {
    constexpr char header[] = "\nSIGFPE: the stack of the faulting thread:\n";
    (void)!write(STDERR_FILENO, header, sizeof header - 1);
    void* frames[mostFrames];
    backtrace_symbols_fd(frames, backtrace(frames, mostFrames), STDERR_FILENO);
    // The handler was reset on entry: the signal raised again (or the faulting instruction run again)
    // ends the program as the default does.
    (void)raise(signal);
}

struct FatalSignalTrace {
    FatalSignalTrace() {
        void* first[1];
        (void)backtrace(first, 1); // loads the unwinder now, not inside the handler
        struct sigaction action {};
        action.sa_handler = printStack;
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        sigemptyset(&action.sa_mask);
        (void)sigaction(SIGFPE, &action, nullptr);
    }
};

const FatalSignalTrace installed;

} // namespace
