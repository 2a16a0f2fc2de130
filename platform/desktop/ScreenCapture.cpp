/*
 * Lists windows and takes stills of them, using the applications' accessibility trees plus windows
 * added by hand. A tree window's number is derived from its node, and capture walks the trees
 * again to turn the number back into that node. Scripted state, the trees and the process-wide
 * drawer each have their own mutex, and this code takes them one at a time.
 */
#include "platform/desktop/ScreenCapture.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/ScriptedDelay.hpp"
#include "platform/desktop/Workspace.hpp"

namespace marlet::platform {
namespace {

// The mutex and the drawer are function-local statics, built on first use, so they do not depend
// on the order in which source files are initialised.
std::mutex& drawerMutex() {
    static std::mutex mutex;
    return mutex;
}
ScreenCapture::Drawer& installedDrawer() {
    static ScreenCapture::Drawer drawer;
    return drawer;
}

// Stand-in windows carry the identity of their tree node, so a capture finds the node again.
constexpr int standInWindowBase = 10000;

// Gives none when the attribute is missing or holds something other than text. The caller holds
// the model mutex.
std::optional<std::string> titleOf(const std::shared_ptr<AXNode>& window) {
    auto title = window->read("AXTitle");
    const auto* text = title ? title->get<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace

ScreenCapture::ScreenCapture(Desktop& desktop) : desktop_(desktop) {}

void ScreenCapture::setWindowDrawer(Drawer drawer) {
    std::lock_guard lock(drawerMutex());
    installedDrawer() = std::move(drawer);
}

std::expected<std::vector<ShareableWindow>, ScreenCaptureError>
ScreenCapture::shareableWindows(bool, bool onScreenWindowsOnly) const {
    std::vector<ShareableWindow> windows;
    {
        std::lock_guard lock(mutex_);
        if (listingFailure_) {
            return std::unexpected(ScreenCaptureError{*listingFailure_});
        }
    }
    for (const auto& app : desktop_.workspace().runningApplications()) {
        auto root = desktop_.workspace().accessibilityRoot(app.pid);
        if (!root || app.isTerminated) {
            continue;
        }
        // Taken anew for each application, after the workspace has answered, so it is not held
        // across the workspace calls.
        std::lock_guard model(desktop_.modelMutex());
        for (const auto& child : root->children()) {
            // A window without a frame is left out, as it has no bounds to report. A node with
            // identity 7 is listed as window 10007.
            if (child->role() == "AXWindow" && child->frame()) {
                windows.push_back(ShareableWindow{standInWindowBase + int(child->identity()), app.pid, true,
                                                  0, *child->frame(), titleOf(child)});
            }
        }
    }
    std::lock_guard lock(mutex_);
    for (const auto& window : added_) {
        // The filter matters only for added windows; those from the trees are listed as on screen
        // in either case.
        if (window.onScreen || !onScreenWindowsOnly) {
            windows.push_back(window);
        }
    }
    return windows;
}

std::expected<CapturedImage, ScreenCaptureError> ScreenCapture::capture(int windowID, int width,
                                                                        int height) const {
    double delay = 0;
    {
        std::lock_guard lock(mutex_);
        if (captureFailure_) {
            return std::unexpected(ScreenCaptureError{*captureFailure_});
        }
        // Recorded before the delay, so captures() already shows a still that is being waited for.
        // A scripted failure returns earlier and leaves no record.
        captures_.push_back(Capture{windowID, width, height});
        delay = captureDelay_;
    }
    // Waits with no lock held, so other threads can go on using this object. The window is looked
    // up afterwards, so one that disappears during the delay is not found and yields the blank
    // still.
    passScriptedTime(delay);
    std::shared_ptr<AXNode> node;
    for (const auto& app : desktop_.workspace().runningApplications()) {
        auto root = desktop_.workspace().accessibilityRoot(app.pid);
        if (!root) {
            continue;
        }
        std::lock_guard model(desktop_.modelMutex());
        for (const auto& child : root->children()) {
            if (standInWindowBase + int(child->identity()) == windowID) {
                node = child;
            }
        }
    }
    Drawer drawer;
    {
        std::lock_guard lock(drawerMutex());
        // The drawer is copied so that it runs without this lock; a replacement installed
        // meanwhile takes effect from the next capture.
        drawer = installedDrawer();
    }
    if (node && drawer) {
        // Held while drawing so that the tree does not change under the drawer.
        std::lock_guard model(desktop_.modelMutex());
        return drawer(node, width, height);
    }
    // One byte per pixel, 255 being white: 200 by 100 gives 20000 bytes.
    return CapturedImage{width, height,
                         std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height), 255)};
}

void ScreenCapture::addWindow(ShareableWindow window) {
    std::lock_guard lock(mutex_);
    added_.push_back(std::move(window));
}

void ScreenCapture::failListing(std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    listingFailure_ = std::move(description);
}

void ScreenCapture::delayCaptures(double seconds) {
    std::lock_guard lock(mutex_);
    captureDelay_ = seconds;
}

void ScreenCapture::failCapture(std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    captureFailure_ = std::move(description);
}

std::vector<ScreenCapture::Capture> ScreenCapture::captures() const {
    std::lock_guard lock(mutex_);
    return captures_;
}

} // namespace marlet::platform
