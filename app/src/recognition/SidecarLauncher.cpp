/*
 * Raises are numbered by a generation counter, and a raise that finds a newer number gives up or
 * stops the child it has just started. The caller's thread advances the number and detaches the
 * old child; the queue then picks a port, checks its listeners, spawns, and records the child
 * before publishing the port. Shared fields change under one lock, which is released before any
 * callback or slow system query. A separate gate is held across the spawn so that an owner who is
 * stopping can wait for it. Polling for the first HTTP answer is independent of all this state.
 */
#include "recognition/SidecarLauncher.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "recognition/Orphans.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace marlet {

// Held by shared pointer because a listener check that outlasts its raise still has to clear
// probeBusy here, perhaps after the launcher is gone.
struct SidecarLauncher::State {
    std::mutex lock;
    Probe probe;
    long generation = 0;
    // The generation of the unfinished raise, not a plain flag, so that an older raise cannot
    // clear the mark of a newer one.
    std::optional<long> raising;
    ProcessPointer child;
    bool probeBusy = false;
    long raisesAsked = 0;
    // Zero means no port was assigned; it stays zero when the port is fixed.
    int assignedPort = 0;
    // The last child pid seen listening, which lets isRunning skip the listener query on later
    // calls.
    pid_t verifiedPid = 0;
};

SidecarLauncher::Probe SidecarLauncher::reportListener() {
    return [](int port, const std::function<bool()>&) { Orphans::reportListener(port, ::getpid()); };
}

// With a fixed port the file path is dropped here, which turns writePortFile and removePortFile
// into no-ops.
SidecarLauncher::SidecarLauncher(std::string name, std::optional<int> fixedPort,
                                 std::optional<std::string> portFile, Probe probe, double probeLimit)
    : name_(std::move(name)), fixedPort_(fixedPort),
      portFile_(fixedPort ? std::nullopt : std::move(portFile)), probeLimit_(probeLimit),
      state_(std::make_shared<State>()),
      queue_(std::make_unique<platform::DispatchQueue>("com.marlet.sidecar-raise." + name_,
                                                       platform::QualityOfService::userInitiated)) {
    state_->probe = std::move(probe);
    removePortFile();
}

SidecarLauncher::~SidecarLauncher() = default;

void SidecarLauncher::raise(Spawn spawn, ProcessCallback stop, ProcessCallback onSpawned) {
    long generation = 0;
    ProcessPointer previous;
    {
        std::lock_guard guard(state_->lock);
        // The new number, the raising mark and the removal of the old child share one lock, so
        // isUpOrRaising sees no gap between the old child and the new raise.
        generation = ++state_->generation;
        ++state_->raisesAsked;
        state_->raising = generation;
        previous = std::exchange(state_->child, nullptr);
    }
    if (previous) {
        stop(previous);
    }
    queue_->async([this, generation, spawn = std::move(spawn), stop = std::move(stop),
                   onSpawned = std::move(onSpawned)] { raiseBody(generation, spawn, stop, onSpawned); });
}

void SidecarLauncher::clearRaising(long generation) {
    std::lock_guard guard(state_->lock);
    if (state_->raising == generation) {
        state_->raising.reset();
    }
}

void SidecarLauncher::raiseBody(long generation, const Spawn& spawn, const ProcessCallback& stop,
                                const ProcessCallback& onSpawned) {
    auto current = [this] {
        std::lock_guard guard(state_->lock);
        return state_->generation;
    };
    // A superseded raise leaves the raising mark alone: it already belongs to the newer raise or
    // was cleared by takeChildForStop.
    if (current() != generation) {
        return;
    }
    std::optional<int> port = fixedPort_ ? fixedPort_ : Orphans::freeLoopbackPort();
    if (!port) {
        Log::write("⚠ " + name_ + ": the system gave no free loopback port - not started");
        clearRaising(generation);
        return;
    }
    checkListener(*port);
    // The gate is taken before the generation is read again, because the listener check may have
    // waited long enough for a stop or a newer raise to arrive. Each exit from here on has to
    // signal the gate, or the next raise would block for good.
    spawnGate_.wait();
    {
        std::lock_guard guard(state_->lock);
        if (state_->generation != generation) {
            spawnGate_.signal();
            return;
        }
        // Set before the spawn, so port() already gives the number while the program is starting.
        if (!fixedPort_) {
            state_->assignedPort = *port;
        }
    }
    // Spawning runs without the lock, so the generation can still change meanwhile; that is why it
    // is compared once more below.
    ProcessPointer process = spawn(*port);
    bool handedOver = false;
    {
        std::lock_guard guard(state_->lock);
        if (!process) {
            if (state_->raising == generation) {
                state_->raising.reset();
            }
        } else if (state_->generation == generation) {
            state_->child = process;
            state_->raising.reset();
            handedOver = true;
        }
    }
    // The port file is written before the callback, so an owner reacting to the spawn can expect
    // the attempt to publish to be over.
    if (handedOver) {
        if (!fixedPort_) {
            writePortFile(*port);
        }
        onSpawned(process);
    } else if (process) {
        Log::write(name_ + ": the raise was superseded while spawning - stopping pid " +
                   std::to_string(process->processIdentifier()));
        // This child was never stored in the state, so neither raise nor takeChildForStop could
        // find it; it has to be stopped here.
        stop(process);
    }
    spawnGate_.signal();
}

void SidecarLauncher::checkListener(int port) {
    Probe probe;
    {
        std::lock_guard guard(state_->lock);
        // One check runs at a time. If an earlier one hangs, later raises skip theirs, so blocked
        // threads do not pile up.
        if (state_->probeBusy) {
            probe = nullptr;
        } else {
            state_->probeBusy = true;
            probe = state_->probe;
        }
    }
    if (!probe) {
        Log::write("⚠ port " + std::to_string(port) +
                   ": an earlier listener check has still not returned - " + name_ +
                   " goes on without a second one");
        return;
    }
    const double start = platform::Clock::active().uptime();
    auto done = std::make_shared<platform::Semaphore>(0);
    auto flag = std::make_shared<Flag>();
    // The task captures shared objects and copies, not the launcher, so it can finish after the
    // wait below has given up.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([state = state_, probe, port, done, flag] {
            probe(port, [flag] {
                std::lock_guard guard(flag->lock);
                return flag->value;
            });
            {
                std::lock_guard guard(state->lock);
                state->probeBusy = false;
            }
            done->signal();
        });
    if (!done->waitFor(probeLimit_)) {
        {
            // Tells the late check, through its `abandoned` callback, that nobody waits any more.
            // The raise itself goes on: the check informs but does not forbid a spawn.
            std::lock_guard guard(flag->lock);
            flag->value = true;
        }
        auto ms = static_cast<long long>((platform::Clock::active().uptime() - start) * 1000);
        Log::write("⚠ port " + std::to_string(port) + ": the listener check has not returned in " +
                   std::to_string(ms) + " ms - " + name_ +
                   " goes on without it. If something else holds the port, the sidecar's own log says so");
    }
}

// The number goes to a `.new` file that is then renamed over the real one, so a reader does not
// meet a half-written port. Port 5123 is stored as those four digits and a newline.
void SidecarLauncher::writePortFile(int port) const {
    if (!portFile_) {
        return;
    }
    std::filesystem::path file(*portFile_);
    (void)platform::Files::createPrivateFolder(file.parent_path());
    std::filesystem::path fresh = *portFile_ + ".new";
    (void)platform::Files::remove(fresh);
    if (platform::Files::createPrivate(fresh, std::to_string(port) + "\n")) {
        (void)platform::Files::rename(fresh, file);
    }
}

int SidecarLauncher::port() const {
    std::lock_guard guard(state_->lock);
    return fixedPort_.value_or(state_->assignedPort);
}

bool SidecarLauncher::isRunning() const {
    ProcessPointer child;
    int port = 0;
    pid_t verified = 0;
    {
        // Takes a snapshot, because the listener query below is too slow to run under the lock.
        std::lock_guard guard(state_->lock);
        child = state_->child;
        port = fixedPort_.value_or(state_->assignedPort);
        verified = state_->verifiedPid;
    }
    if (!child) {
        return fixedPort_.has_value();
    }
    if (!child->isRunning() || port <= 0) {
        return false;
    }
    pid_t pid = child->processIdentifier();
    if (pid == verified) {
        return true;
    }
    auto listeners = Orphans::listenersOnPort(port).pids;
    if (std::ranges::find(listeners, pid) == listeners.end()) {
        return false;
    }
    std::lock_guard guard(state_->lock);
    // The child may have been replaced during the query, so the pid is remembered only if it still
    // belongs to the current child.
    if (state_->child == child) {
        state_->verifiedPid = pid;
    }
    return true;
}

bool SidecarLauncher::isRaising() const {
    std::lock_guard guard(state_->lock);
    return state_->raising.has_value();
}

bool SidecarLauncher::isUpOrRaising() const {
    std::lock_guard guard(state_->lock);
    return state_->raising || (state_->child && state_->child->isRunning());
}

bool SidecarLauncher::childIsRunning() const {
    std::lock_guard guard(state_->lock);
    return state_->child && state_->child->isRunning();
}

SidecarLauncher::ProcessPointer SidecarLauncher::currentChild() const {
    std::lock_guard guard(state_->lock);
    return state_->child;
}

bool SidecarLauncher::detachIfCurrent(const platform::Process& process) {
    {
        std::lock_guard guard(state_->lock);
        // Identity is compared, so a late report about an already replaced child returns false and
        // leaves the new child's port and file alone.
        if (state_->child.get() != &process) {
            return false;
        }
        state_->child.reset();
        if (!fixedPort_) {
            state_->assignedPort = 0;
        }
    }
    removePortFile();
    return true;
}

SidecarLauncher::ProcessPointer SidecarLauncher::takeChildForStop() {
    ProcessPointer child;
    {
        std::lock_guard guard(state_->lock);
        // A raise that has not spawned yet quits at its next check, and one in the middle of a
        // spawn stops its own child. The result is null when there was no child.
        ++state_->generation;
        state_->raising.reset();
        child = std::exchange(state_->child, nullptr);
        if (!fixedPort_) {
            state_->assignedPort = 0;
        }
    }
    removePortFile();
    return child;
}

void SidecarLauncher::waitForSpawn(double seconds) {
    // Takes the gate only to learn that it is free and gives it straight back. The caller is not
    // told when the time runs out first.
    if (spawnGate_.waitFor(seconds)) {
        spawnGate_.signal();
    }
}

void SidecarLauncher::removePortFile() const {
    if (portFile_) {
        (void)platform::Files::remove(*portFile_);
    }
}

bool SidecarLauncher::pollUntilAnswering(
    double seconds, const std::function<std::optional<std::string>()>& target,
    const std::function<bool(const platform::Http::Response&)>& accepts) {
    const auto uptime = [] { return platform::Clock::active().uptime(); };
    const double start = uptime();
    // A sidecar comes up in real time, whatever the clock; its polls go on between on the clock.
    platform::AwaitedAnswer coming("a sidecar's first answer", platform::AwaitedAnswer::Pace::realTime);
    // The limit is tested only between turns, so a call can run over: with 10 seconds, a turn
    // begun at 9.9 may end near 12.7, after a 2.5 second ask and a 0.3 second pause.
    while (uptime() < start + seconds) {
        if (const std::optional<std::string> url = target()) {
            platform::Http::Request request;
            request.url = *url;
            request.timeout = 2;
            // Shared, because the completion may still run after this function has timed out and
            // returned.
            auto done = std::make_shared<platform::Semaphore>(0);
            auto answered = std::make_shared<std::atomic<bool>>(false);
            auto task = platform::Http::shared().send(
                std::move(request), platform::DispatchQueue::global(platform::QualityOfService::utility),
                [done, answered,
                 accepts](std::expected<platform::Http::Response, platform::Http::Error> result) {
                    *answered = result.has_value() && accepts(*result);
                    done->signal();
                });
            // The wait is slightly longer than the request's own 2 second timeout, so that a
            // timeout can normally arrive as an ordinary error before the cancel.
            if (done->waitFor(2.5) && *answered) {
                return true;
            }
            task->cancel();
        }
        // Nobody signals this semaphore; waiting on it is simply the pause between turns.
        platform::Semaphore never;
        (void)never.waitFor(uptime() - start < 2 ? 0.02 : 0.3);
    }
    return false;
}

} // namespace marlet
