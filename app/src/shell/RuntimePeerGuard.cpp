/*
 * Keeps a set of the other running copies up to date from launch notices, exit notices and a
 * repeating timer. Launches and timer ticks lead to refresh(), which scans and hands the result to
 * the tracker; exits go to peerTerminated(), which takes a peer out. Both end in peersChanged()
 * when the set gains or loses a peer, and that is where the rest of the app learns of it.
 */
#include "shell/RuntimePeerGuard.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <unistd.h>

namespace marlet {

RuntimePeerGuard& RuntimePeerGuard::shared() {
    return platform::Platform::current().shared<RuntimePeerGuard>();
}

RuntimePeerGuard::RuntimePeerGuard() = default;

void RuntimePeerGuard::start() {
    if (isRunning()) {
        return;
    }
    auto& workspace = platform::Desktop::current().workspace();
    // The callbacks capture a bare `this`, so each first checks this weak token, which expires
    // together with lifetime_. The delayed rescan depends on it most, since stop() does not cancel
    // a block that is already queued.
    std::weak_ptr<int> alive = lifetime_;
    observers_.push_back(workspace.notificationCenter().observe(
        std::string(platform::Workspace::didLaunchApplication),
        [this, alive](const platform::Notification&) {
            if (!alive.lock()) {
                return;
            }
            refresh();
            // A copy that has just launched may not own its key tap yet, and the scan passes over
            // it until it does, hence the second look.
            platform::DispatchQueue::main().asyncAfter(launchRescanDelay, [this, alive] {
                if (alive.lock()) {
                    refresh();
                }
            });
        },
        nullptr, &platform::DispatchQueue::main()));
    observers_.push_back(workspace.notificationCenter().observe(
        std::string(platform::Workspace::didTerminateApplication),
        [this, alive](const platform::Notification& note) {
            if (alive.lock()) {
                peerTerminated(note);
            }
        },
        nullptr, &platform::DispatchQueue::main()));
    timer_ = platform::RunLoop::main().scheduleTimer(
        rescanInterval, true,
        [this, alive](platform::Timer&) {
            if (alive.lock()) {
                refresh();
            }
        },
        platform::RunLoopModes::common());
    // Copies that were running before this call send no launch notice, so they are found here
    // rather than at the first timer tick.
    refresh();
}

void RuntimePeerGuard::stop() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // With the timer gone and this list empty, isRunning() is false again and start() can set
    // everything up anew.
    observers_.clear();
}

void RuntimePeerGuard::refresh() {
    auto appeared = tracker_.observe(RuntimePeerScanner::scan(::getpid()));
    // Repeated scans that find only known peers end here, so the timer neither fills the log nor
    // posts a change every half second.
    if (appeared.empty()) {
        return;
    }
    std::vector<std::string> described;
    for (std::int32_t processID : appeared) {
        // at() finds every id, because observe() has stored each process it reports as new.
        const auto& peer = tracker_.peers.at(processID);
        described.push_back(peer.displayName + " [" + peer.bundleIdentifier + ", pid " +
                            std::to_string(peer.processID) + "]");
    }
    std::ranges::sort(described);
    Log::write("warning: another Marlet runtime appeared: " + platform::Text::joined(described, ", ") +
               ". New global-input work is paused; active work is not interrupted");
    peersChanged();
}

void RuntimePeerGuard::peerTerminated(const platform::Notification& note) {
    auto app = platform::RunningApplication::fromJson(
        note.userInfo.is_object() ? note.userInfo.value(std::string(platform::Workspace::applicationKey), platform::Json())
                                  : platform::Json());
    // Most exits concern processes that were never tracked; remove() returns false for them and
    // nothing is posted.
    if (!app || !tracker_.remove(app->pid)) {
        return;
    }
    peersChanged();
    // With peers 500 and 600, the exit of 500 posts a change but logs nothing; only the exit of
    // 600 empties the set and logs the resumption.
    if (!hasPeers()) {
        Log::write("Marlet runtime peer exited; global-input work resumed");
    }
}

void RuntimePeerGuard::peersChanged() {
    // The flag is set before the post, so an observer that reads it on the notification sees the
    // new state.
    MarletRuntimeSafety::setPeerRuntimeActive(hasPeers());
    platform::NotificationCenter::defaultCenter().post(changedNotification);
}

std::optional<std::string> RuntimePeerGuard::menuTitle() const {
    if (!hasPeers()) {
        return std::nullopt;
    }
    auto names = tracker_.displayNames();
    std::ranges::sort(names);
    // unique() drops only neighbouring duplicates, so the sort must come first. Two copies with
    // the same display name then show as one name.
    names.erase(std::ranges::unique(names).begin(), names.end());
    return Localization::format("menu.runtimePeer",
                                "Another Marlet copy is running (%1$@) - input features are paused",
                                {platform::Text::joined(names, ", ")});
}

} // namespace marlet
