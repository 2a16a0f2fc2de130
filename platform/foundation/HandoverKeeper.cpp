#include "platform/foundation/HandoverKeeper.hpp"

#include "platform/foundation/ProcessTable.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace marlet::platform::HandoverKeeper {
namespace {

double now() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// How long a copy asked to end is given to quit in order: within the old copy's own grace, so that the
// keeper still ends all below it before the old copy kills its group.
constexpr double quitGrace = Handover::endingGrace / 2;

int milliseconds(double seconds) {
    return static_cast<int>(std::clamp(std::ceil(seconds * 1000), 0.0, static_cast<double>(INT_MAX)));
}

// How the copy ended, as a waitid of it tells.
Handover::Failure failureOf(const siginfo_t& info) {
    if (info.si_code == CLD_EXITED) {
        return {Handover::Failure::Kind::ended, info.si_status};
    }
    return {Handover::Failure::Kind::signalled, info.si_status};
}

// With nothing to start again, the keeper ends as its copy did, for whoever waits for it.
[[noreturn]] void endAsTheCopyDid(const Handover::Failure& failure) {
    if (failure.kind == Handover::Failure::Kind::signalled) {
        ::signal(failure.code, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, failure.code);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(failure.code);
    }
    ::_exit(failure.kind == Handover::Failure::Kind::ended ? failure.code : 1);
}

// The program to start again, as it was when the old copy opened it, wherever it is now.
[[noreturn]] void startAgain(const Held& held, const Handover::Failure& failure) {
    // The old copy may still be quitting: the program started again takes the lock it leaves.
    (void)endedWithin(held.old, held.oldPid, held.oldWait);
    // What is started again reaps only its own children, as any launch does.
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    if (held.kept < 0) {
        endAsTheCopyDid(failure);
    }
    // The program finds its bundle from the system, not from its name.
    std::vector<std::string> arguments{"Marlet"};
    for (auto& argument : failure.arguments()) {
        arguments.push_back(std::move(argument));
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::fcntl(held.kept, F_SETFD, FD_CLOEXEC);
    ::syscall(SYS_execveat, held.kept, "", argv.data(), environ, AT_EMPTY_PATH);
    ::_exit(127);
}

} // namespace

bool endedWithin(int process, pid_t pid, double seconds) {
    if (process >= 0) {
        pollfd watched{process, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&watched, 1, milliseconds(seconds));
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }
    const timespec step{0, 100'000'000};
    for (double waited = 0; ::kill(pid, 0) == 0 || errno == EPERM; waited += 0.1) {
        if (waited >= seconds) {
            return false;
        }
        ::nanosleep(&step, nullptr);
    }
    return true;
}

void endEverythingBelow() {
    while (true) {
        // A pid read here is pinned before it is signalled, and signalled only while its parent is
        // the one read with it, so a process that ended meanwhile is never mistaken for a stranger.
        for (const auto& row : ProcessTable::descendants(::getpid())) {
            (void)ProcessTable::killPinned(row.pid, row.ppid, [] { return true; });
        }
        // What an ended process left below it comes to this one, and is found on the next round.
        if (::waitpid(-1, nullptr, 0) < 0 && errno == ECHILD) {
            return;
        }
    }
}

void keep(const Held& held) {
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t endingSignals;
    sigemptyset(&endingSignals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&endingSignals, signal);
    }
    ::sigprocmask(SIG_BLOCK, &endingSignals, nullptr);
    const int signals = ::signalfd(-1, &endingSignals, SFD_CLOEXEC);
    const int copy = static_cast<int>(::syscall(SYS_pidfd_open, held.copy, 0));
    int words = held.words;
    bool cameUp = false;
    // Asked to end: the copy is asked in turn and given until the deadline to quit in order.
    bool ending = false;
    double deadline = 0;
    std::string heard;
    while (true) {
        int timeout = cameUp || ending ? milliseconds(deadline - now()) : -1;
        if (copy < 0) {
            timeout = timeout < 0 ? 100 : std::min(timeout, 100);
        }
        pollfd watched[3] = {{words, POLLIN, 0}, {signals, POLLIN, 0}, {copy, POLLIN, 0}};
        if (::poll(watched, 3, timeout) < 0 && errno != EINTR) {
            break;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            signalfd_siginfo received{};
            (void)!::read(signals, &received, sizeof received);
            if (!ending) {
                // As the copy would quit were the request its own (a logout sends it to both): what it
                // writes as it goes is kept, and an update on trial stays on trial.
                ending = true;
                deadline = now() + quitGrace;
                ::kill(held.copy, SIGTERM);
            }
        }
        if ((watched[0].revents & (POLLIN | POLLHUP)) != 0) {
            char piece[64];
            const ssize_t read = ::read(words, piece, sizeof piece);
            if (read > 0) {
                heard.append(piece, static_cast<std::size_t>(read));
            } else if (read == 0 || errno != EINTR) {
                // The copy's end, which its descriptor tells next.
                ::close(words);
                words = -1;
            }
        }
        for (auto end = heard.find('\n'); end != std::string::npos; end = heard.find('\n')) {
            const std::string word = heard.substr(0, end + 1);
            heard.erase(0, end + 1);
            if (word == Handover::cameUp && !cameUp) {
                (void)!::write(STDOUT_FILENO, word.data(), word.size());
                // The old copy's read ends with the word: nothing below this process holds its pipe.
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                cameUp = true;
                if (!ending) {
                    deadline = now() + held.timing.ranWithin;
                }
            } else if ((word == ranWord || word == quitsWord) && !ending) {
                ::_exit(0);
            }
        }
        siginfo_t info{};
        info.si_pid = 0;
        const bool polled = copy >= 0 && (watched[2].revents & POLLIN) != 0;
        if ((polled || copy < 0) &&
            ::waitid(P_PID, static_cast<id_t>(held.copy), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == held.copy) {
            endEverythingBelow();
            if (ending) {
                ::_exit(0);
            }
            if (!cameUp) {
                // The old copy stays, as it never heard the word.
                endAsTheCopyDid(failureOf(info));
            }
            startAgain(held, failureOf(info));
        }
        if ((cameUp || ending) && now() >= deadline) {
            endEverythingBelow();
            if (ending) {
                ::_exit(0);
            }
            startAgain(held,
                       {Handover::Failure::Kind::hung, static_cast<int>(std::lround(held.timing.ranWithin))});
        }
    }
    endEverythingBelow();
    ::_exit(1);
}

} // namespace marlet::platform::HandoverKeeper
