#pragma once

#include "platform/desktop/RunningApplication.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class Desktop;

// The running applications and which one is frontmost, application activation, launch and
// termination with their notifications, and the requests to open URLs and reveal files, which are
// recorded. This process is one of the running applications, named by its main bundle; the others are
// stand-in applications that tests launch. The desktop starts with the Finder frontmost.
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
    // Posted by the window server when it switches to another Space.
    static constexpr std::string_view activeSpaceDidChange = "NSWorkspaceActiveSpaceDidChangeNotification";
    static constexpr std::string_view willSleep = "NSWorkspaceWillSleepNotification";
    static constexpr std::string_view screensDidWake = "NSWorkspaceScreensDidWakeNotification";
    static constexpr std::string_view screensDidSleep = "NSWorkspaceScreensDidSleepNotification";
    static constexpr std::string_view accessibilityDisplayOptionsDidChange =
        "NSWorkspaceAccessibilityDisplayOptionsDidChangeNotification";
    // The user-info key of the application a notification concerns (RunningApplication::toJson).
    static constexpr std::string_view applicationKey = "NSWorkspaceApplicationKey";

    // What a bundle on the stand-in desktop holds.
    struct BundleContents {
        std::map<std::string, std::string> info;
        std::vector<std::string> frameworks;
        // The entries of a framework's Versions/Current/Helpers, by the framework's entry name.
        std::map<std::string, std::vector<std::string>> frameworkHelpers;
    };

    explicit Workspace(Desktop& desktop);

    // Running applications in launch order, this process included.
    std::vector<RunningApplication> runningApplications() const;
    // Also another process of this user that runs from an application bundle (a second copy of the
    // app), which is not listed among the stand-in's applications.
    std::optional<RunningApplication> runningApplication(int pid) const;
    std::optional<RunningApplication> frontmostApplication() const;
    std::optional<int> frontmostPid() const;
    RunningApplication currentApplication() const;
    // Makes a running application frontmost; false when it is not running.
    bool activate(int pid);
    // Opens a URL or a file with its application; the request is recorded and answers as scripted.
    bool openURL(const std::string& url);
    // Shows files in the file viewer; recorded.
    void activateFileViewerSelecting(std::vector<std::string> paths);
    // Opens a file viewer window rooted at `rootPath`, selecting `file` (none when empty); recorded.
    void selectFile(const std::string& file, const std::string& rootPath);
    std::optional<BundleContents> bundleContents(const std::string& bundlePath) const;
    // The bundle path of the installed application with this identifier; none when none is.
    std::optional<std::string> urlForApplication(std::string_view bundleIdentifier) const;
    // The icon of a file as a PNG: for a bundle, the one it names under "CFBundleIconFile" (else
    // "AppIcon") in Contents/Resources, looked for at the path and then under the system root; none
    // when there is no such image.
    std::optional<std::filesystem::path> iconForFile(const std::string& path) const;
    // Moves a file or folder to the home's Trash ("~/.local/share/Trash": the item under "files",
    // its origin and date in "info/<name>.trashinfo"), a name already there taking ".2", ".3", …;
    // the item's new path, or why it was not moved.
    std::expected<std::filesystem::path, std::string> moveToTrash(const std::filesystem::path& path);
    // Whether this login session owns the console (the screen and keyboard), as the session dictionary says.
    bool isSessionOnConsole() const;
    // The person's accessibility display option that asks apps to keep motion to a minimum.
    bool accessibilityDisplayShouldReduceMotion() const;

    // The workspace's own notification center, where its notifications are posted with the workspace
    // as their sender.
    NotificationCenter& notificationCenter() { return center_; }

    // Tests: other applications and system events.
    std::shared_ptr<StandInApp> launch(StandInApp::Profile profile, bool activate = true);
    void terminate(int pid);
    void setActivationPolicy(int pid, ActivationPolicy policy);
    void setOwnIdentity(std::string bundleIdentifier, std::string name,
                        std::optional<std::string> bundlePath);
    void post(std::string_view systemNotification);
    // Fast user switching: the session leaves or takes the console and the session notification follows.
    void setSessionOnConsole(bool onConsole);
    // The display options change, and their notification follows.
    void setReduceMotion(bool reduce);
    std::vector<std::string> openedURLs() const;
    std::vector<std::vector<std::string>> revealedFiles() const;
    // The viewer windows opened by `selectFile`: (selected file, root).
    std::vector<std::pair<std::string, std::string>> viewerRoots() const;
    void setOpenURLAnswer(bool answer);
    // Every move to the Trash refuses with this reason until it is cleared.
    void setTrashRefusal(std::optional<std::string> reason);
    // An application installed on the machine, found by `urlForApplication`.
    void installApplication(std::string bundleIdentifier, std::string bundlePath);

    // The desktop's side.
    std::shared_ptr<StandInApp> app(int pid) const;
    std::shared_ptr<AXApplicationNode> accessibilityRoot(int pid) const;
    // The application whose window is under a point (event coordinates): the frontmost one first.
    std::optional<int> appAt(Point location) const;
    // Other applications' windows, the frontmost application's first.
    std::vector<WindowInfo> otherWindows() const;

private:
    struct Entry {
        RunningApplication record;
        std::shared_ptr<StandInApp> app; // none for this process
        std::shared_ptr<AXApplicationNode> root;
    };
    static RunningApplication named(RunningApplication record);
    static std::vector<RunningApplication> named(std::vector<RunningApplication> records);
    static std::optional<RunningApplication> named(std::optional<RunningApplication> record);
    static std::optional<RunningApplication> applicationProcess(int pid);
    Entry* find(int pid);
    const Entry* find(int pid) const;
    // A notification to post once the model lock is let go.
    struct Note {
        std::string_view name;
        std::optional<RunningApplication> application;
    };
    void activateLocked(int pid, std::vector<Note>& notes);
    void post(const std::vector<Note>& notes);
    std::vector<const Entry*> frontToBack() const;

    Desktop& desktop_;
    std::vector<Entry> entries_; // guarded by the model lock
    std::optional<int> frontmost_;
    int nextPid_ = 50001;
    std::vector<std::string> openedURLs_;
    std::vector<std::vector<std::string>> revealed_;
    std::vector<std::pair<std::string, std::string>> viewerRoots_;
    bool openURLAnswer_ = true;
    std::optional<std::string> trashRefusal_;
    bool onConsole_ = true;
    bool reduceMotion_ = false;
    std::map<std::string, BundleContents> bundles_;
    std::map<std::string, std::string, std::less<>> installed_; // bundle identifier → bundle path
    NotificationCenter center_;
};

} // namespace marlet::platform
