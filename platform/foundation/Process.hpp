#pragma once

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/FileError.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "platform/runtime/Wait.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <vector>

namespace marlet::platform {

class DispatchQueue;

// A child process. It runs in a process group of its own, so terminating or killing it reaches
// every process of that group; what it started in groups of their own it ends itself. It gets exactly
// the environment it is given and no open descriptor but its three standard streams (and the one it
// is passed). The handle is shared: whoever holds it may signal or wait, and the
// exit is watched by the runtime until the child ends. A child still running when the platform
// goes is killed with its group.
class Process : public std::enable_shared_from_this<Process> {
public:
    // Where one standard stream of the child goes.
    struct Stdio {
        enum class Kind { nullDevice, pipe, appendToFile, inherit };

        Kind kind = Kind::nullDevice;
        // For appendToFile: a file of this user alone, opened as OwnFile opens it (created 0600 when
        // missing, never truncated, never waited for, never through a link).
        std::string path;
        // Where the stream goes instead when that file cannot be opened; without it the launch fails.
        std::optional<Kind> whenUnopened;

        static Stdio nullDevice() { return {}; }
        static Stdio pipe() { return {Kind::pipe, {}, {}}; }
        static Stdio appendTo(std::string path, std::optional<Kind> whenUnopened = std::nullopt) {
            return {Kind::appendToFile, std::move(path), whenUnopened};
        }
        static Stdio inherit() { return {Kind::inherit, {}, {}}; }
    };

    struct Options {
        std::string executable; // a path; no search
        std::vector<std::string> arguments;
        // The child's whole environment; Environment::current().all() passes this process's on.
        Environment::Variables environment;
        std::optional<std::string> workingDirectory;
        Stdio standardInput;
        Stdio standardOutput;
        Stdio standardError;
        // A child that must outlast this process (the new copy of the app that takes over from it):
        // watched and reaped like any other while the platform lives, but neither killed nor waited
        // for when it goes, so its handle may never learn its end; once this process has exited,
        // whoever inherits it reaps it.
        bool outlivesPlatform = false;
        // A descriptor of this process the child gets as its descriptor 3; it gets no other.
        std::optional<int> passedDescriptor = std::nullopt;
    };

    struct LaunchError {
        enum class Stage { pipe, openFile, spawn };

        Stage stage;
        std::error_code code;
        // For openFile: what the opening said, what stands at the path among it.
        std::optional<FileError> file;

        std::string message() const;
    };

    // How the child ended: by exit with its status, or by a signal it did not handle.
    struct Termination {
        enum class Reason { exit, uncaughtSignal };

        Reason reason;
        int status; // the exit status or the signal number

        bool operator==(const Termination&) const = default;
    };

    using TerminationHandler = std::function<void(Process&, Termination)>;

    // A started child with the parent's ends of the pipes asked for (the others stay closed).
    struct Launched {
        std::shared_ptr<Process> process;
        FileHandle input;  // write end of its standard input
        FileHandle output; // read end of its standard output
        FileHandle error;  // read end of its standard error
        // The files that could not be opened for streams that went elsewhere instead.
        std::vector<FileError> unopened;
    };

    static std::expected<Launched, LaunchError> launch(const Options& options);

    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t processIdentifier() const;
    bool isRunning() const;
    std::optional<Termination> termination() const;

    // SIGTERM to the child's group.
    void terminate();
    // SIGTERM to the group now and SIGKILL to the group once `grace` seconds of the active clock
    // have passed, whatever is left of it then.
    void terminate(double grace);
    // SIGKILL to the group.
    void kill();

    // Runs `handler` on `queue` once the child has ended; at once when it already has. Replaces the
    // previous handler; none stops it. Once this returns, a handler that was replaced is not posted.
    void setTerminationHandler(DispatchQueue& queue, TerminationHandler handler);
    void clearTerminationHandler();

    Termination waitUntilExit();
    // None when `seconds` of the active clock passed first.
    std::optional<Termination> waitUntilExit(double seconds);

private:
    class Watch;

    explicit Process(pid_t pid) : pid_(pid) {}

    void signalGroup(int signal) const;
    // Called once by the watch when the child has ended; `notify` is false while the platform goes.
    void ended(Termination termination, bool notify);

    const pid_t pid_;
    mutable std::mutex mutex_;
    Condition exited_;
    std::optional<Termination> termination_;
    DispatchQueue* handlerQueue_ = nullptr;
    TerminationHandler handler_;
};

} // namespace marlet::platform
