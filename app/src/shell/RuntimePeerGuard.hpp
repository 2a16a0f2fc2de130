#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "shell/RuntimePeerTracker.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Watches for another running copy of the app that owns an enabled key tap. While one runs, the
// peer flag of MarletRuntimeSafety stops new global-input work (work under way goes on), the status
// menu shows the peer, and the log says when peers appear and when the last one exits. Main thread.
class RuntimePeerGuard {
public:
    // Posted whenever the menu title may have changed.
    static constexpr std::string_view changedNotification = "RuntimePeerGuard.changed";
    static constexpr double rescanInterval = 0.5;
    static constexpr double launchRescanDelay = 0.35;

    static RuntimePeerGuard& shared();
    RuntimePeerGuard();

    // Re-scans every 0.5 s, at each application launch (at once and 0.35 s later) and when the
    // status menu opens; a second start while running does nothing.
    void start();
    // The tracker and the peer flag stay as they are.
    void stop();
    bool hasPeers() const { return !tracker_.peers.empty(); }
    void refresh();
    // None while no peer is tracked.
    std::optional<std::string> menuTitle() const;
    bool isRunning() const { return timer_ != nullptr || !observers_.empty(); }

private:
    void peerTerminated(const platform::Notification& note);
    void peersChanged();

    RuntimePeerTracker tracker_;
    std::shared_ptr<platform::Timer> timer_;
    std::vector<platform::NotificationCenter::Token> observers_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};

} // namespace marlet
