#pragma once

#include "platform/desktop/Window.hpp"
#include "platform/desktop/WindowInfo.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class Desktop;

// This process's windows and panels with their order, key and main window, Spaces and occlusion, and
// the window server's list of every application's windows on screen. Window notifications go to the
// process's default notification center with the window as their sender.
class Windows {
public:
    static constexpr std::string_view willClose = "NSWindowWillCloseNotification";
    static constexpr std::string_view didChangeOcclusionState = "NSWindowDidChangeOcclusionStateNotification";
    static constexpr std::string_view didMiniaturize = "NSWindowDidMiniaturizeNotification";
    static constexpr std::string_view didDeminiaturize = "NSWindowDidDeminiaturizeNotification";
    static constexpr std::string_view didBecomeKey = "NSWindowDidBecomeKeyNotification";
    static constexpr std::string_view didResignKey = "NSWindowDidResignKeyNotification";
    static constexpr std::string_view didResize = "NSWindowDidResizeNotification";
    static constexpr std::string_view didEndLiveResize = "NSWindowDidEndLiveResizeNotification";

    explicit Windows(Desktop& desktop);

    std::shared_ptr<Window> create(Window::Options options);
    // This process's windows that are not closed, front to back.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    std::shared_ptr<Window> mainWindow() const;
    // This process's visible window under a point in event coordinates, if any.
    std::shared_ptr<Window> windowAt(Point location) const;
    // Every application's windows on screen, front to back; the answer takes the scripted latency.
    std::vector<WindowInfo> onScreenWindowList() const;
    // Tests: how long the window server takes to give its list, and how often it was asked.
    void setWindowListLatency(double seconds);
    int windowListQuestions() const { return windowListQuestions_; }

    int activeSpace() const;
    // Also tells the workspace's notification center when the active Space changes.
    void switchToSpace(int space);
    // The application hides or unhides its windows (Application::hide).
    void setApplicationHidden(bool hidden);
    // Tests: another window covers this one completely.
    void setCovered(const std::shared_ptr<Window>& window, bool covered);
    // Tests: the window server refuses the keyboard to a nonactivating panel while another
    // application is active, as it does at times; once this application is active the panel takes it.
    void setRefusesKeyWithoutActivation(bool refuses) { refusesKeyWithoutActivation_ = refuses; }

private:
    friend class Window;
    // A notification to post once the lock is let go: its name and the window that sends it.
    using Notes = std::vector<std::pair<std::string_view, const Window*>>;

    void orderFront(Window& window, bool makeKey, Notes& notes);
    void orderOut(Window& window, Notes& notes);
    void makeKey(Window& window, Notes& notes);
    void resignKey(Notes& notes);
    void updateOcclusion(Notes& notes);
    void post(Notes notes);
    std::shared_ptr<Window> find(const Window& window) const;
    // Asked before the window lock is taken: the workspace's lock comes first.
    bool refusesKey(const Window& window) const;

    Desktop& desktop_;
    mutable std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<Window>> order_; // front to back, closed windows removed
    std::weak_ptr<Window> key_;
    std::weak_ptr<Window> main_;
    int nextNumber_ = 100;
    int activeSpace_ = 1;
    std::atomic<bool> refusesKeyWithoutActivation_ = false;
    std::atomic<double> windowListLatency_ = 0;
    mutable std::atomic<int> windowListQuestions_ = 0;
};

} // namespace marlet::platform
