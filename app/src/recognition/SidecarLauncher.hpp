#pragma once

#include "platform/foundation/Http.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Semaphore.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

namespace marlet {

// Starts and watches one side program that serves HTTP on a loopback port: chooses the port, checks
// who else listens on it, publishes it in a port file, runs raises one at a time on its own queue,
// lets a newer raise supersede an older one, and tells whether the child is up and really
// listening. What the program does is its owner's business, told through the callbacks of a raise.
// Any thread; no callback runs while the lock is held.
class SidecarLauncher {
public:
    using ProcessPointer = std::shared_ptr<platform::Process>;
    // The listener check before a spawn; `abandoned` tells it whether its raise stopped waiting.
    using Probe = std::function<void(int port, const std::function<bool()>& abandoned)>;
    // Starts the program on the port; none when it could not be launched (it logs why).
    using Spawn = std::function<ProcessPointer(int port)>;
    using ProcessCallback = std::function<void(const ProcessPointer&)>;

    // The abandoned mark shared between one listener check and the raise that waits for it.
    struct Flag {
        std::mutex lock;
        bool value = false;
    };

    // The default check: reports the listeners of the port other than this process.
    static Probe reportListener();

    // A fixed port (from the environment) means no port from the system and no port file.
    // A port file left by an earlier run is removed at once.
    SidecarLauncher(std::string name, std::optional<int> fixedPort, std::optional<std::string> portFile,
                    Probe probe = reportListener(), double probeLimit = 3);
    ~SidecarLauncher();
    SidecarLauncher(const SidecarLauncher&) = delete;
    SidecarLauncher& operator=(const SidecarLauncher&) = delete;

    // Stops the current child on the caller's thread and queues a raise that supersedes every
    // older one. Returns at once.
    void raise(Spawn spawn, ProcessCallback stop, ProcessCallback onSpawned);

    int port() const;
    // The child is up and the kernel showed it listening on the port; with a fixed port and no
    // child, a server outside the launcher is assumed to answer there.
    bool isRunning() const;
    bool isRaising() const;
    bool isUpOrRaising() const;
    bool childIsRunning() const;
    ProcessPointer currentChild() const;
    // For the owner's handling of a child's end: forgets the child when it is this one.
    bool detachIfCurrent(const platform::Process& process);
    // Ends any raise in flight and hands the child over for its owner to stop.
    ProcessPointer takeChildForStop();
    // Waits up to `seconds` for a spawn in progress to hand over or stop its child.
    void waitForSpawn(double seconds);
    void removePortFile() const;

    // Asks the address `target` gives at every turn (none: not this turn) until `accepts` takes an
    // answer or `seconds` pass; a turn every 0.02 s for the first two seconds, then every 0.3 s, and
    // each ask waits 2.5 s at most. Blocks; never on the main thread.
    static bool pollUntilAnswering(double seconds, const std::function<std::optional<std::string>()>& target,
                                   const std::function<bool(const platform::Http::Response&)>& accepts);

    const std::string& name() const { return name_; }

private:
    struct State;

    void raiseBody(long generation, const Spawn& spawn, const ProcessCallback& stop,
                   const ProcessCallback& onSpawned);
    void checkListener(int port);
    void writePortFile(int port) const;
    void clearRaising(long generation);

    const std::string name_;
    const std::optional<int> fixedPort_;
    const std::optional<std::string> portFile_;
    const double probeLimit_;
    std::shared_ptr<State> state_;
    platform::Semaphore spawnGate_{1};
    // Last, so that it stops (and its raise in flight ends) before the rest goes.
    std::unique_ptr<platform::DispatchQueue> queue_;
};

} // namespace marlet
