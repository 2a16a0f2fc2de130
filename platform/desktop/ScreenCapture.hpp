#pragma once

#include "platform/desktop/Geometry.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

class AXNode;
class Desktop;

// One window of the shareable content: every application's windows the capture may take.
struct ShareableWindow {
    int windowID = 0;
    std::optional<int> ownerPid; // none: a window no application owns
    bool onScreen = true;
    int layer = 0;
    Rect frame; // points
    std::optional<std::string> title;
    bool operator==(const ShareableWindow&) const = default;
};

// A captured still: 8-bit grey pixels, rows top first, no padding.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> gray;
};

struct ScreenCaptureError {
    std::string description;
};

// The window capture of the stand-in desktop: it lists the stand-in applications' windows (and any a
// test adds) and takes one of them as a still of a given pixel size. A stand-in application's window
// is drawn by the drawer the view layer installs (its texts at their frames); without one, and for
// added windows, the still is blank white. Listing and capture failures can be scripted. Any thread.
class ScreenCapture {
public:
    // Draws `window` (a stand-in application's AXWindow) into a still of width × height pixels.
    using Drawer = std::function<CapturedImage(const std::shared_ptr<AXNode>& window, int width, int height)>;

    explicit ScreenCapture(Desktop& desktop);

    std::expected<std::vector<ShareableWindow>, ScreenCaptureError>
    shareableWindows(bool excludingDesktopWindows, bool onScreenWindowsOnly) const;
    std::expected<CapturedImage, ScreenCaptureError> capture(int windowID, int width, int height) const;

    // Process-wide: the view layer installs it once.
    static void setWindowDrawer(Drawer drawer);

    // Tests.
    void addWindow(ShareableWindow window);
    void failListing(std::optional<std::string> description);
    void failCapture(std::optional<std::string> description);
    // Each capture takes this long on the active clock, as a busy window server's does.
    void delayCaptures(double seconds);
    struct Capture {
        int windowID;
        int width;
        int height;
        bool operator==(const Capture&) const = default;
    };
    std::vector<Capture> captures() const;

private:
    Desktop& desktop_;
    mutable std::mutex mutex_;
    std::vector<ShareableWindow> added_;
    std::optional<std::string> listingFailure_;
    std::optional<std::string> captureFailure_;
    double captureDelay_ = 0;
    mutable std::vector<Capture> captures_;
};

} // namespace marlet::platform
