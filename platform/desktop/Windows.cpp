/*
 * Keeps this process's windows in one front-to-back list and derives from it which are visible,
 * which is key and which is main. The private methods change that state under mutex_ and gather
 * the resulting notifications in a Notes list, which post sends after the lock is released, so
 * observers may call back in. updateOcclusion is the closing step of each change to visibility
 * made here. onScreenWindowList joins this list with the windows the workspace reports for other
 * applications.
 */
#include "platform/desktop/Windows.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/ScriptedDelay.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <algorithm>
#include <unistd.h>

namespace marlet::platform {

Windows::Windows(Desktop& desktop) : desktop_(desktop) {}

// A new window starts at the back of the list whatever its level; orderFront later moves it to its
// place.
std::shared_ptr<Window> Windows::create(Window::Options options) {
    std::lock_guard lock(mutex_);
    auto window = std::make_shared<Window>(*this, nextNumber_++, std::move(options));
    order_.push_back(window);
    return window;
}

// Turns a plain reference into the list's shared pointer by comparing addresses. It takes no lock
// itself, and gives null for a window that is not in the list.
std::shared_ptr<Window> Windows::find(const Window& window) const {
    for (const auto& w : order_) {
        if (w.get() == &window) {
            return w;
        }
    }
    return nullptr;
}

// currentApplication takes the model lock, so calling this with mutex_ held would reverse the lock
// order.
bool Windows::refusesKey(const Window& window) const {
    return refusesKeyWithoutActivation_ && window.isNonactivatingPanel() &&
           !desktop_.workspace().currentApplication().isActive;
}

std::vector<std::shared_ptr<Window>> Windows::windows() const {
    std::lock_guard lock(mutex_);
    return order_;
}

std::shared_ptr<Window> Windows::keyWindow() const {
    std::lock_guard lock(mutex_);
    return key_.lock();
}

std::shared_ptr<Window> Windows::mainWindow() const {
    std::lock_guard lock(mutex_);
    return main_.lock();
}

std::shared_ptr<Window> Windows::windowAt(Point location) const {
    std::lock_guard lock(mutex_);
    Point flipped = desktop_.screens().flipped(location);
    for (const auto& window : order_) {
        // occlusionVisible_ already rules out windows that are ordered out, miniaturized, covered
        // or on another Space, so a click falls through those to the next window behind.
        if (window->occlusionVisible_ && window->takesMouseAt(flipped)) {
            return window;
        }
    }
    return nullptr;
}

void Windows::orderFront(Window& window, bool makeKey, Notes& notes) {
    if (window.closed_) {
        return;
    }
    window.visible_ = true;
    // Without this, a window shown while the application is hidden and then ordered out again
    // would reappear on unhide.
    window.hiddenWithApplication_ = false;
    window.miniaturized_ = false;
    window.space_ = activeSpace_;
    // This copy keeps the window alive while it is out of the list.
    auto shared = find(window);
    std::erase(order_, shared);
    // Higher levels stay in front of lower ones.
    auto at = std::find_if(order_.begin(), order_.end(),
                           [&](const auto& w) { return w->options_.level <= window.options_.level; });
    // With levels 3, 0, 0 from the front, a level 0 window goes in at index 1, ahead of its
    // equals, and a level 3 window at index 0.
    order_.insert(at, shared);
    for (const auto& c : window.children_) {
        auto child = c.lock();
        if (child && child->visible_ && !child->closed_) {
            std::erase(order_, child);
            // Each child lands directly before its parent, whatever its own level: children A and
            // B of P end up as A, B, P.
            order_.insert(std::find(order_.begin(), order_.end(), shared), child);
        }
    }
    if (makeKey && window.canBecomeKey()) {
        this->makeKey(window, notes);
        if (window.canBecomeMain()) {
            main_ = shared;
        }
    }
    updateOcclusion(notes);
}

// The window keeps its place in order_; only its visibility changes. Visible children go out with
// it, recursively. If it was key, no other window is made key in its place.
void Windows::orderOut(Window& window, Notes& notes) {
    window.visible_ = false;
    for (const auto& c : window.children_) {
        if (auto child = c.lock(); child && child->visible_) {
            orderOut(*child, notes);
        }
    }
    if (key_.lock().get() == &window) {
        resignKey(notes);
    }
    if (main_.lock().get() == &window) {
        main_.reset();
    }
    updateOcclusion(notes);
}

void Windows::makeKey(Window& window, Notes& notes) {
    if (key_.lock().get() == &window) {
        return;
    }
    // Resigning first puts the old window's didResignKey ahead of the new one's didBecomeKey in
    // the notes.
    resignKey(notes);
    key_ = find(window);
    notes.emplace_back(didBecomeKey, &window);
}

void Windows::resignKey(Notes& notes) {
    if (auto old = key_.lock()) {
        notes.emplace_back(didResignKey, old.get());
    }
    key_.reset();
}

// Compares each window's visibility with the stored one and notes only the differences, so calling
// it repeatedly without a change adds nothing.
void Windows::updateOcclusion(Notes& notes) {
    for (const auto& window : order_) {
        bool onSpace = (window->options_.collectionBehavior & CollectionBehavior::canJoinAllSpaces) != 0 ||
                       window->space_ == activeSpace_;
        bool visible = window->visible_ && !window->miniaturized_ && onSpace && !window->covered_;
        if (visible != window->occlusionVisible_) {
            window->occlusionVisible_ = visible;
            notes.emplace_back(didChangeOcclusionState, window.get());
        }
    }
}

void Windows::post(Notes notes) {
    for (auto [name, window] : notes) {
        NotificationCenter::defaultCenter().post(name, window);
    }
}

int Windows::activeSpace() const {
    std::lock_guard lock(mutex_);
    return activeSpace_;
}

void Windows::switchToSpace(int space) {
    Notes notes;
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        changed = activeSpace_ != space;
        activeSpace_ = space;
        updateOcclusion(notes);
    }
    post(std::move(notes));
    // Choosing the Space that is already active sends no workspace notification.
    if (changed) {
        desktop_.workspace().post(Workspace::activeSpaceDidChange);
    }
}

void Windows::setApplicationHidden(bool hidden) {
    Notes notes;
    {
        std::lock_guard lock(mutex_);
        for (const auto& window : std::vector(order_)) {
            if (hidden && window->visible_) {
                orderOut(*window, notes);
                // Marks just the windows that hiding took away, so those already ordered out stay
                // out on unhide. Key and main status are not given back there.
                window->hiddenWithApplication_ = true;
            } else if (!hidden && window->hiddenWithApplication_) {
                window->hiddenWithApplication_ = false;
                window->visible_ = true;
            }
        }
        updateOcclusion(notes);
    }
    post(std::move(notes));
}

void Windows::setCovered(const std::shared_ptr<Window>& window, bool covered) {
    Notes notes;
    {
        std::lock_guard lock(mutex_);
        window->covered_ = covered;
        updateOcclusion(notes);
    }
    post(std::move(notes));
}

void Windows::setWindowListLatency(double seconds) {
    windowListLatency_ = seconds;
}

std::vector<WindowInfo> Windows::onScreenWindowList() const {
    ++windowListQuestions_;
    // The scripted wait comes before the lock, so other threads can use the windows meanwhile.
    passScriptedTime(windowListLatency_);
    std::vector<WindowInfo> out;
    auto own = desktop_.workspace().currentApplication();
    {
        std::lock_guard lock(mutex_);
        for (const auto& window : order_) {
            // Looser than occlusion: a window that is covered or on another Space is still listed
            // as long as it is ordered in and not miniaturized.
            if (!window->occlusionVisible_ && !(window->visible_ && !window->miniaturized_)) {
                continue;
            }
            Rect frame = window->options_.frame;
            // The list gives each frame by its top left corner, which is maxY before flipping.
            Point topLeft = desktop_.screens().flipped(Point{frame.minX(), frame.maxY()});
            out.push_back(WindowInfo{window->number_, own.pid, own.localizedName.value_or(""),
                                     window->options_.title, Rect{topLeft, frame.size},
                                     window->options_.level});
        }
    }
    // Asked after mutex_ is released, because otherWindows takes the model lock. This process's
    // windows therefore come first even when another application is frontmost.
    auto others = desktop_.workspace().otherWindows();
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

} // namespace marlet::platform
