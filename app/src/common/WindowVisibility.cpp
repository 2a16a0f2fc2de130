/*
 * Tells a callback whether a window can be seen, through a probe that watches one window at a
 * time. movedToWindow replaces the observers, and both the move and the notifications lead to
 * report(). That reads the state and makes the call on the main queue.
 */
#include "common/WindowVisibility.hpp"

#include "platform/desktop/Window.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {

std::shared_ptr<WindowVisibility::ProbeView>
WindowVisibility::ProbeView::make(std::function<void(bool)> onChange) {
    return std::shared_ptr<ProbeView>(new ProbeView(std::move(onChange)));
}

void WindowVisibility::ProbeView::update(const WindowVisibility& value) {
    onChange_ = value.onChange;
}

// The stand-in window posts an occlusion change whenever it is ordered in or out, so that
// notification also stands for a change of the window's visibility.
void WindowVisibility::ProbeView::movedToWindow(const std::shared_ptr<platform::Window>& window) {
    tokens_.clear();
    window_ = window;
    if (window) {
        auto& center = platform::NotificationCenter::defaultCenter();
        for (auto name : {platform::Windows::didChangeOcclusionState, platform::Windows::willClose,
                          platform::Windows::didMiniaturize, platform::Windows::didDeminiaturize}) {
            tokens_.push_back(center.observe(
                std::string(name),
                [weak = weak_from_this()](const platform::Notification&) {
                    // The probe owns the tokens, so the observer holds it weakly; a strong pointer
                    // could keep the probe alive through its own observers.
                    if (auto probe = weak.lock()) {
                        probe->report();
                    }
                },
                window.get(), &platform::DispatchQueue::main()));
        }
    }
    report();
}

void WindowVisibility::ProbeView::report() {
    // State and callback are read when the block runs, so a callback that update() swapped in
    // meanwhile is the one called.
    platform::DispatchQueue::main().async([weak = weak_from_this()] {
        auto probe = weak.lock();
        if (!probe) {
            return;
        }
        auto window = probe->window_.lock();
        // A window that is gone or was null counts as not visible, and the callback still hears
        // false.
        bool visible = window && window->isVisible() && window->isOcclusionVisible();
        if (probe->onChange_) {
            probe->onChange_(visible);
        }
    });
}

} // namespace marlet
