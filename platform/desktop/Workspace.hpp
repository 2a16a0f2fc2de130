#pragma once

#include "platform/desktop/ObserverList.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/desktop/StandInApp.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class Desktop;

// A notification of the workspace, with the application it concerns where there is one.
struct WorkspaceNotification {
    std::string name;
    std::optional<RunningApplication> application;
};

// The running applications and which one is frontmost, application activation, launch and
// termination with their notifications, and the requests to open URLs and reveal files, which are
// recorded. This process is one of the running applications; the others are stand-in applications
// that tests launch. The desktop starts with the Finder frontmost.
class Workspace {
public:
    static constexpr std::string_view didLaunchApplication = "NSWorkspaceDidLaunchApplicationNotification";
    static constexpr std::string_view didTerminateApplication =
        "NSWorkspaceDidTerminateApplicationNotification";
    static constexpr std::string_view didActivateApplication =
        "NSWorkspaceDidActivateApplicationNotification";
    static constexpr std::string_view didDeactivateApplication =
        "NSWorkspaceDidDeactivateApplicationNotification";
    static constexpr std::string_view sessionDidResignActive =
        "NSWorkspaceSessionDidResignActiveNotification";
    static constexpr std::string_view sessionDidBecomeActive =
        "NSWorkspaceSessionDidBecomeActiveNotification";
    static constexpr std::string_view didWake = "NSWorkspaceDidWakeNotification";
    static constexpr std::string_view willSleep = "NSWorkspaceWillSleepNotification";
    static constexpr std::string_view screensDidWake = "NSWorkspaceScreensDidWakeNotification";
    static constexpr std::string_view screensDidSleep = "NSWorkspaceScreensDidSleepNotification";

    // What a bundle on the stand-in desktop holds.
    struct BundleContents {
        std::map<std::string, std::string> info;
        std::vector<std::string> frameworks;
    };

    explicit Workspace(Desktop& desktop);

    // Running applications in launch order, this process included.
    std::vector<RunningApplication> runningApplications() const;
    std::optional<RunningApplication> runningApplication(int pid) const;
    std::optional<RunningApplication> frontmostApplication() const;
    RunningApplication currentApplication() const;
    // Makes a running application frontmost; false when it is not running.
    bool activate(int pid);
    // Opens a URL or a file with its application; the request is recorded and answers as scripted.
    bool openURL(const std::string& url);
    // Shows files in the file viewer; recorded.
    void activateFileViewerSelecting(std::vector<std::string> paths);
    std::optional<BundleContents> bundleContents(const std::string& bundlePath) const;

    using Observers = ObserverList<WorkspaceNotification>;
    Observers::Token addObserver(std::string name, Observers::Block block) {
        return observers_.add(std::move(name), std::move(block));
    }
    void removeObserver(Observers::Token token) { observers_.remove(token); }

    // Tests: other applications and system events.
    std::shared_ptr<StandInApp> launch(StandInApp::Spec spec, bool activate = true);
    void terminate(int pid);
    void setActivationPolicy(int pid, ActivationPolicy policy);
    void setOwnIdentity(std::string bundleIdentifier, std::string name,
                        std::optional<std::string> bundlePath);
    void post(std::string_view systemNotification);
    std::vector<std::string> openedURLs() const;
    std::vector<std::vector<std::string>> revealedFiles() const;
    void setOpenURLAnswer(bool answer);

    // The desktop's side.
    std::shared_ptr<StandInApp> app(int pid) const;
    std::shared_ptr<AXApplicationNode> accessibilityRoot(int pid) const;
    // The application whose window is under a point (event coordinates): the frontmost one first.
    std::optional<int> appAt(Point location) const;

private:
    struct Entry {
        RunningApplication record;
        std::shared_ptr<StandInApp> app; // none for this process
        std::shared_ptr<AXApplicationNode> root;
    };
    Entry* find(int pid);
    const Entry* find(int pid) const;
    void activateLocked(int pid, std::vector<WorkspaceNotification>& notes);

    Desktop& desktop_;
    std::vector<Entry> entries_; // guarded by the model lock
    std::optional<int> frontmost_;
    int nextPid_ = 50001;
    std::vector<std::string> openedURLs_;
    std::vector<std::vector<std::string>> revealed_;
    bool openURLAnswer_ = true;
    std::map<std::string, BundleContents> bundles_;
    Observers observers_;
};

} // namespace marlet::platform
