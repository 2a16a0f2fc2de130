/*
 * Starts children with posix_spawn and follows each to its end on a thread of its own. `launch`
 * arranges the three streams in a SpawnPlan, spawns, and hands the new handle to the platform's
 * shared Watch. The watch thread waits without reaping, then calls `ended`, which under `mutex_`
 * records the termination, wakes waiters and posts the handler. Unless something else reaps it,
 * the ended child stays a zombie until its last handle goes and ~Process collects it, which keeps
 * its pid valid for `signalGroup`. Once set, `termination_` is never cleared.
 */
#include "platform/foundation/Process.hpp"

#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet::platform {

// Watches every child of the platform on a thread of its own until it ends. When the platform goes,
// whatever still runs is killed with its group, so nothing outlives the platform that started it; a
// child meant to outlive it is left running and unwaited for, and is reaped by whoever inherits it.
class Process::Watch {
public:
    Watch() : stop_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    // Takes the entries out under the lock but joins outside it: a watch thread may still need
    // `mutex_` in `isStopping`, so joining with the lock held would deadlock.
    ~Watch() {
        std::vector<Entry> entries;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            entries.swap(entries_);
        }
        // Nothing reads this eventfd, so one write leaves it readable and wakes every
        // `endsBeforeStop`, however many are polling.
        const std::uint64_t one = 1;
        (void)::write(stop_.get(), &one, sizeof one);
        for (auto& entry : entries) {
            // Null once the watch thread and all other owners have let go. A child that has ended
            // but still has an owner is signalled too, which reaches whatever is left of its
            // group.
            auto process = entry.process.lock();
            if (process && !entry.outlives) {
                process->signalGroup(SIGKILL);
            }
        }
        entries.clear(); // joins
    }

    void watch(const std::shared_ptr<Process>& process, bool outlives) {
        std::lock_guard lock(mutex_);
        // Dropping an entry joins its thread. That cannot wait for `mutex_`, held here, because a
        // thread sets `finished` only after its last use of the lock.
        std::erase_if(entries_, [](const Entry& entry) { return entry.finished->load(); });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        auto thread = std::make_unique<Thread>(
            "com.marlet.process-watch", [this, process = process, finished, outlives]() mutable {
                // An outliving child is waited for only after its end was seen; otherwise
                // `waitForEnd` would block for as long as the child runs and hold up the join in
                // ~Watch.
                if (!outlives || endsBeforeStop(process->pid_)) {
                    process->ended(waitForEnd(process->pid_), !isStopping());
                }
                // Released before `finished` is set, so if this was the last owner, ~Process has
                // run by the time the entry may be dropped.
                process.reset();
                *finished = true;
            });
        entries_.push_back(Entry{process, std::move(thread), std::move(finished), outlives});
    }

private:
    struct Entry {
        std::weak_ptr<Process> process;
        std::unique_ptr<Thread> thread;
        std::shared_ptr<std::atomic<bool>> finished;
        bool outlives = false;
    };

    // Leaves the child a zombie, so its process and group ids stay its own while anyone holds the
    // handle and group signals cannot reach a stranger that reused them.
    static Termination waitForEnd(pid_t pid) {
        siginfo_t info{};
        int result;
        {
            ScopedBlockingCall blocking;
            do {
                result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
            } while (result < 0 && errno == EINTR);
        }
        if (result < 0) {
            // Someone else reaped it (a SIGCHLD set to be ignored); its status is gone.
            return Termination{Termination::Reason::exit, -1};
        }
        if (info.si_code == CLD_EXITED) {
            return Termination{Termination::Reason::exit, info.si_status};
        }
        // Here `si_status` is the signal number, with or without a core dump: a child ended by
        // SIGKILL gives {uncaughtSignal, 9}.
        return Termination{Termination::Reason::uncaughtSignal, info.si_status};
    }

    // Whether the child ended before the platform went: watched through a descriptor of the process
    // where the system has one, else asked after every tenth of a second.
    bool endsBeforeStop(pid_t pid) const {
        FileDescriptor child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
        ScopedBlockingCall blocking;
        while (true) {
            // Built anew each round so that `revents` starts at 0; the second entry keeps that 0
            // when there is no process descriptor and only the first is polled.
            pollfd watched[2] = {{stop_.get(), POLLIN, 0}, {child.get(), POLLIN, 0}};
            const int ready = ::poll(watched, child.valid() ? 2 : 1, child.valid() ? -1 : 100);
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            // Stop is looked at first: when both are ready, the child is treated as left running
            // and its end is not recorded.
            if ((watched[0].revents & POLLIN) != 0) {
                return false;
            }
            siginfo_t info{};
            // With WNOHANG, waitid also returns 0 while the child still runs. `si_pid` then stays
            // 0 from the fresh `info`, so only a match with `pid` means an end.
            if ((watched[1].revents & POLLIN) != 0 ||
                (!child.valid() &&
                 waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                 info.si_pid == pid)) {
                return true;
            }
        }
    }

    bool isStopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    FileDescriptor stop_;
    std::mutex mutex_;
    std::vector<Entry> entries_;
    bool stopping_ = false;
};

namespace {

std::error_code errorCode(int value) {
    return {value, std::system_category()};
}

// The spawn attributes and file actions of one launch, released with it.
class SpawnPlan {
public:
    SpawnPlan() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnPlan() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    // A copy would destroy the same spawn objects twice.
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    std::vector<FileHandle> childEnds; // closed in the parent once the child has them
};

// Arranges one standard stream of the child; gives the parent's end of a pipe. A file that cannot be
// opened goes into `unopened` when the stream has somewhere else to go.
std::expected<FileHandle, Process::LaunchError> arrange(SpawnPlan& plan, const Process::Stdio& stdio,
                                                        int target, std::vector<FileError>& unopened) {
    using Kind = Process::Stdio::Kind;
    using Stage = Process::LaunchError::Stage;
    bool childReads = target == STDIN_FILENO;
    switch (stdio.kind) {
    // No file action: the child keeps this process's descriptor, as the closing in `launch` starts
    // above standard error.
    case Kind::inherit:
        return FileHandle();
    case Kind::nullDevice:
        posix_spawn_file_actions_addopen(&plan.actions_, target, "/dev/null",
                                         childReads ? O_RDONLY : O_WRONLY, 0);
        return FileHandle();
    case Kind::appendToFile: {
        auto file = OwnFile::open(stdio.path, OwnFile::appendLines);
        if (!file) {
            // The substitute carries no substitute of its own and may not be another file, so the
            // recursion goes one level deep at most.
            if (stdio.whenUnopened && *stdio.whenUnopened != Kind::appendToFile) {
                unopened.push_back(file.error());
                return arrange(plan, Process::Stdio{*stdio.whenUnopened, {}, {}}, target, unopened);
            }
            return std::unexpected(
                Process::LaunchError{Stage::openFile, errorCode(file.error().code), file.error()});
        }
        posix_spawn_file_actions_adddup2(&plan.actions_, file->get(), target);
        // The plan takes over the descriptor because the dup2 runs only at the spawn; closed
        // before that, it would be gone when the child needs it.
        plan.childEnds.emplace_back(file->release());
        return FileHandle();
    }
    case Kind::pipe: {
        auto ends = FileHandle::pipe();
        if (!ends) {
            return std::unexpected(Process::LaunchError{Stage::pipe, ends.error(), {}});
        }
        auto& [readEnd, writeEnd] = *ends;
        FileHandle& childEnd = childReads ? readEnd : writeEnd;
        posix_spawn_file_actions_adddup2(&plan.actions_, childEnd.fd(), target);
        // Moved only after its number was put in the file action. The parent must close this end
        // after the spawn: a write end left open here would keep the reader from ever seeing the
        // end of the stream.
        plan.childEnds.push_back(std::move(childEnd));
        return std::move(childReads ? writeEnd : readEnd);
    }
    }
    return FileHandle();
}

// The pointers reach into `strings`, which must outlive them unchanged. The closing null marks the
// end for exec: {"ls", "-l"} gives three pointers.
std::vector<char*> nullTerminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string Process::LaunchError::message() const {
    switch (stage) {
    case Stage::pipe:
        return "could not make a pipe: " + code.message();
    case Stage::openFile:
        return "could not open the output file: " + (file ? file->message() : code.message());
    case Stage::spawn:
        return "could not start the program: " + code.message();
    }
    return code.message();
}

std::expected<Process::Launched, Process::LaunchError> Process::launch(const Options& options) {
    SpawnPlan plan;
    Launched launched;
    auto input = arrange(plan, options.standardInput, STDIN_FILENO, launched.unopened);
    auto output = arrange(plan, options.standardOutput, STDOUT_FILENO, launched.unopened);
    auto error = arrange(plan, options.standardError, STDERR_FILENO, launched.unopened);
    // All three streams are arranged before any is checked, and the first failure in this order is
    // reported. Nothing has been started yet, so returning only releases the plan and the handles.
    for (auto* arranged : {&input, &output, &error}) {
        if (!arranged->has_value()) {
            return std::unexpected(arranged->error());
        }
    }
    int firstClosed = STDERR_FILENO + 1;
    if (options.passedDescriptor) {
        // The passed descriptor lands on 3 and moves the closing up to 4; without one, closing
        // starts at 3.
        posix_spawn_file_actions_adddup2(&plan.actions_, *options.passedDescriptor, firstClosed++);
    }
    // File actions run in the order they were added. This one must follow each dup2, or it would
    // close their sources first.
    posix_spawn_file_actions_addclosefrom_np(&plan.actions_, firstClosed);
    // Takes effect before exec, so a relative `executable` is looked up from the new directory,
    // while an appendToFile path was already opened from this process's own.
    if (options.workingDirectory) {
        posix_spawn_file_actions_addchdir_np(&plan.actions_, options.workingDirectory->c_str());
    }

    // Its own group, no blocked signals, and every signal at its default even where we ignore one.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // The disposition of these two cannot be changed, so they are left out of the set.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setflags(&plan.attributes_,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Zero makes the child's pid its group id as well, which `signalGroup` relies on when it
    // negates `pid_`.
    posix_spawnattr_setpgroup(&plan.attributes_, 0);
    posix_spawnattr_setsigmask(&plan.attributes_, &none);
    posix_spawnattr_setsigdefault(&plan.attributes_, &all);

    std::vector<std::string> argv{options.executable};
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> envp;
    for (const auto& [name, value] : options.environment) {
        envp.push_back(name + "=" + value);
    }
    // Taken only once both vectors are complete, since a later push_back could move the strings.
    auto argvPointers = nullTerminated(argv);
    auto envpPointers = nullTerminated(envp);

    pid_t pid = 0;
    // Gives the error number as its result instead of through errno, hence `errorCode(result)`.
    int result = posix_spawn(&pid, options.executable.c_str(), &plan.actions_, &plan.attributes_,
                             argvPointers.data(), envpPointers.data());
    if (result != 0) {
        return std::unexpected(LaunchError{LaunchError::Stage::spawn, errorCode(result), {}});
    }
    // The constructor is private, which rules out make_shared.
    launched.process = std::shared_ptr<Process>(new Process(pid));
    launched.input = std::move(*input);
    launched.output = std::move(*output);
    launched.error = std::move(*error);
    Platform::current().shared<Watch>().watch(launched.process, options.outlivesPlatform);
    return launched;
}

// Reaps the zombie the watch left behind. With no recorded end there is nothing to collect: an
// outliving child may still be running. WNOHANG keeps the destructor from blocking.
Process::~Process() {
    std::lock_guard lock(mutex_);
    if (termination_) {
        waitpid(pid_, nullptr, WNOHANG);
    }
}

pid_t Process::processIdentifier() const {
    return pid_;
}

bool Process::isRunning() const {
    std::lock_guard lock(mutex_);
    return !termination_;
}

std::optional<Process::Termination> Process::termination() const {
    std::lock_guard lock(mutex_);
    return termination_;
}

// A negative pid addresses the whole group. The result is dropped, so a group that is already gone
// goes unnoticed.
void Process::signalGroup(int signal) const {
    ::kill(-pid_, signal);
}

void Process::terminate() {
    signalGroup(SIGTERM);
}

void Process::terminate(double grace) {
    terminate();
    // The block owns the handle, so an ended child is not reaped by ~Process before the SIGKILL is
    // sent, and its group id is not given up in the meantime.
    DispatchQueue::global().asyncAfter(grace, [self = shared_from_this()] { self->kill(); });
}

void Process::kill() {
    signalGroup(SIGKILL);
}

// `ended` takes the same lock, so the handler is either stored before the end is recorded or
// posted here after it; it is neither missed nor posted twice.
void Process::setTerminationHandler(DispatchQueue& queue, TerminationHandler handler) {
    std::lock_guard lock(mutex_);
    if (termination_) {
        queue.async([self = shared_from_this(), handler = std::move(handler), termination = *termination_] {
            handler(*self, termination);
        });
        return;
    }
    // Kept as a plain pointer: the queue must live until the handler is posted, replaced or
    // cleared.
    handlerQueue_ = &queue;
    handler_ = std::move(handler);
}

// A handler that `ended` has already posted still runs; clearing only prevents a later post.
void Process::clearTerminationHandler() {
    std::lock_guard lock(mutex_);
    handlerQueue_ = nullptr;
    handler_ = nullptr;
}

void Process::ended(Termination termination, bool notify) {
    std::lock_guard lock(mutex_);
    termination_ = termination;
    exited_.notifyAll();
    if (notify && handler_) {
        // Posted, not called, because `mutex_` is held and the handler may ask the process for its
        // state, which locks it again.
        handlerQueue_->async([self = shared_from_this(), handler = std::move(handler_), termination] {
            handler(*self, termination);
        });
    }
    // Dropped even when not notified: a handler that captured the process's own shared pointer
    // would otherwise keep it alive for good.
    handlerQueue_ = nullptr;
    handler_ = nullptr;
}

Process::Termination Process::waitUntilExit() {
    AwaitedAnswer exit("the exit of child process " + std::to_string(pid_), AwaitedAnswer::Pace::realTime);
    std::unique_lock lock(mutex_);
    // The condition is tested under the lock, so an exit recorded before this call is not missed.
    exited_.wait(lock, [&] { return termination_.has_value(); });
    return *termination_;
}

std::optional<Process::Termination> Process::waitUntilExit(double seconds) {
    // In real time: the deadline may be what the caller waits for, as when the child is stopped after it.
    AwaitedAnswer exit("the exit of child process " + std::to_string(pid_), AwaitedAnswer::Pace::realTime);
    std::unique_lock lock(mutex_);
    // The deadline is a point on the active clock: at uptime 100, 2.5 seconds means 102.5.
    exited_.waitUntil(lock, Clock::active().uptime() + seconds, [&] { return termination_.has_value(); });
    return termination_;
}

} // namespace marlet::platform
