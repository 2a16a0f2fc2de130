#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/WindowChrome.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

class Windows;

// Window levels the interface uses.
namespace WindowLevel {
constexpr int normal = 0;
constexpr int floating = 3;
constexpr int modalPanel = 8;
constexpr int statusBar = 25;
constexpr int popUpMenu = 101;
constexpr int screenSaver = 1000;
} // namespace WindowLevel

// How a window takes part in Spaces and window cycling.
namespace CollectionBehavior {
constexpr std::uint64_t canJoinAllSpaces = 1 << 0;
constexpr std::uint64_t moveToActiveSpace = 1 << 1;
constexpr std::uint64_t managed = 1 << 2;
constexpr std::uint64_t transient = 1 << 3;
constexpr std::uint64_t stationary = 1 << 4;
constexpr std::uint64_t ignoresCycle = 1 << 6;
constexpr std::uint64_t fullScreenAuxiliary = 1 << 8;
// The window takes no part in full screen: its zoom does not enter it.
constexpr std::uint64_t fullScreenNone = 1 << 9;
} // namespace CollectionBehavior

// One window or panel of this process. Its frame uses the bottom-left screen origin. It is visible
// once ordered in, and its occlusion state is visible while it is visible, not minimised, on the
// active Space and not covered.
class Window : public std::enable_shared_from_this<Window> {
public:
    struct Options {
        std::string title{};
        std::string identifier{};
        Rect frame{{100, 100}, {480, 320}};
        bool panel = false;
        bool nonactivating = false; // a panel that takes the keyboard without activating the application
        bool canBecomeKey = true;
        bool canBecomeMain = true;
        int level = WindowLevel::normal;
        std::uint64_t collectionBehavior = 0;
        bool ignoresMouseEvents = false; // clicks go through to what lies below
        // False: closing only orders the window out, and it can be shown again.
        bool releasedWhenClosed = true;
        // WindowStyle bits; 0: a borderless window, which has no title bar.
        std::uint64_t styleMask = 0;
    };

    Window(Windows& owner, int number, Options options);

    int number() const { return number_; }
    std::string title() const;
    void setTitle(std::string title);
    std::string identifier() const;
    Rect frame() const;
    void setFrame(Rect frame);
    int level() const;
    void setLevel(int level);
    std::uint64_t collectionBehavior() const;
    void setCollectionBehavior(std::uint64_t behavior);
    bool isPanel() const;
    bool isNonactivatingPanel() const;
    bool canBecomeKey() const;
    bool canBecomeMain() const;
    bool ignoresMouseEvents() const;
    // Where the window takes the mouse, in its own coordinates (bottom-left origin); elsewhere clicks
    // and moves go through to what lies below, as on the transparent pixels of a real window. None:
    // the whole frame.
    std::optional<std::vector<Rect>> mouseRegion() const;
    void setMouseRegion(std::optional<std::vector<Rect>> region);
    bool takesMouseAt(Point screenPoint) const; // bottom-left screen coordinates
    void setIgnoresMouseEvents(bool ignores);
    // Whether pointer moves over the window reach it as events while it is not key.
    bool acceptsMouseMovedEvents() const;
    void setAcceptsMouseMovedEvents(bool accepts);
    // A child window stays in front of its parent and leaves the screen with it.
    void addChildWindow(const std::shared_ptr<Window>& child);
    std::vector<std::shared_ptr<Window>> childWindows() const;
    // A panel's key acceptance may change while it is shown.
    void setCanBecomeKey(bool can);
    // A panel that becomes key only when a view in it needs the keyboard.
    bool becomesKeyOnlyIfNeeded() const;
    void setBecomesKeyOnlyIfNeeded(bool only);
    double alphaValue() const;
    void setAlphaValue(double alpha);
    Size minSize() const;
    void setMinSize(Size size);
    // None: as large as the screen allows.
    std::optional<Size> maxSize() const;
    void setMaxSize(std::optional<Size> size);
    // The title bar: the style mask, the buttons (frames in window coordinates, none without a title
    // bar) and the look.
    std::uint64_t styleMask() const;
    std::optional<Rect> standardButtonFrame(WindowButton button) const;
    bool isStandardButtonHidden(WindowButton button) const;
    void setStandardButtonHidden(WindowButton button, bool hidden);
    TitleBar titleBar() const;
    void setTitleBar(TitleBar look);
    // The whole title bar at once: the style mask, the hidden buttons and the look.
    WindowChrome chrome() const;
    void setChrome(WindowChrome chrome);
    Rect frameRectForContentRect(Rect content) const;
    Rect contentRectForFrameRect(Rect frame) const;
    // The title bar in one line, for a test to compare.
    std::string chromeDump() const;

    // Moves the window to the middle of the main screen's visible area, keeping its size.
    void center();
    // The frame is kept in the app's defaults under "NSWindow Frame <name>" from now on; a frame kept
    // there before is applied at once. An empty name stops keeping it.
    void setFrameAutosaveName(std::string name);
    std::string frameAutosaveName() const;

    // The close control or a close command: asks `shouldClose` first (absent: yes) and closes only on
    // yes.
    std::function<bool()> shouldClose{};
    void performClose();
    // Tests: the person drags the window's edge to `frame` and lets go; the window tells it resized
    // and that the live resize ended. A titled window that is not resizable has no edge to drag.
    void liveResize(Rect frame);

    bool isVisible() const;
    bool isMiniaturized() const;
    bool isKey() const;
    bool isMain() const;
    bool isOnActiveSpace() const;
    bool isOcclusionVisible() const;

    void makeKeyAndOrderFront();
    void orderFront();
    void orderFrontRegardless();
    void orderOut();
    void close();
    void miniaturize();
    void deminiaturize();

private:
    friend class Windows;

    Windows& owner_;
    const int number_;
    Options options_;
    WindowChrome chrome_;
    bool visible_ = false;
    // Ordered out with the application, and back with it.
    bool hiddenWithApplication_ = false;
    bool miniaturized_ = false;
    bool closed_ = false;
    bool covered_ = false;
    bool becomesKeyOnlyIfNeeded_ = false;
    bool acceptsMouseMoved_ = false;
    std::vector<std::weak_ptr<Window>> children_;
    double alpha_ = 1;
    Size minSize_{};
    std::optional<Size> maxSize_;
    std::string autosaveName_;
    std::optional<std::vector<Rect>> mouseRegion_;
    int space_ = 1;
    bool occlusionVisible_ = false;
};

} // namespace marlet::platform
