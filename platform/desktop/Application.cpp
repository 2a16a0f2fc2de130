/*
 * Models this process as an application, with events, quit and reopen requests coming in from the
 * system's side and handlers registered by the interface. Incoming requests are posted to the main
 * run loop and dropped there if this object is gone by then. Handlers and monitors are copied out
 * under the mutex and called after it is released, so they may call back into this object, even to
 * replace themselves. The current event, the quit reason and the stack of modal loops belong to
 * the main thread and are not locked; nested handling saves and restores the outer value.
 */
#include "platform/desktop/Application.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"

#include <unistd.h>
#include <utility>

namespace marlet::platform {

Application::Application(Desktop& desktop) : desktop_(desktop) {}

ActivationPolicy Application::activationPolicy() const {
    return desktop_.workspace().currentApplication().activationPolicy;
}

bool Application::setActivationPolicy(ActivationPolicy policy) {
    desktop_.workspace().setActivationPolicy(::getpid(), policy);
    return true;
}

bool Application::isActive() const {
    return desktop_.workspace().currentApplication().isActive;
}

void Application::activate() {
    desktop_.workspace().activate(::getpid());
}

bool Application::isHidden() const {
    std::lock_guard lock(mutex_);
    return hidden_;
}

void Application::hide() {
    setHidden(true);
}

void Application::unhide() {
    setHidden(false);
}

// Setting the state it already has does nothing, so observers hear only real changes. The flag is
// changed first, then the windows, then the notification is posted, so an observer finds both
// already updated.
void Application::setHidden(bool hidden) {
    {
        std::lock_guard lock(mutex_);
        if (hidden_ == hidden) {
            return;
        }
        hidden_ = hidden;
    }
    // Runs after the lock is released, because an observer that calls isHidden would otherwise
    // block on the same mutex.
    desktop_.windows().setApplicationHidden(hidden);
    NotificationCenter::defaultCenter().post(hidden ? didHide : didUnhide, this);
}

std::optional<std::filesystem::path> Application::iconFile() const {
    const Bundle& bundle = Bundle::main();
    const Json* name = bundle.infoValue("CFBundleIconFile");
    if (!name || !name->is_string()) {
        return std::nullopt;
    }
    // The bundle's name may carry an extension of its own, which is cut off before looking for the
    // PNG: "AppIcon.icns" and "AppIcon" both look for the resource "AppIcon" of type "png".
    const std::filesystem::path file(name->get<std::string>());
    return bundle.resource(file.stem().string(), "png");
}

std::optional<Event> Application::currentEvent() const {
    return current_;
}

Application::MonitorToken Application::addLocalMonitor(EventMask mask, LocalMonitor monitor) {
    std::lock_guard lock(mutex_);
    // Tokens only grow and the map is sorted by them, which is what makes dispatch call monitors
    // in the order they were added.
    MonitorToken token = nextMonitor_++;
    monitors_.emplace(token, std::pair(mask, std::make_shared<LocalMonitor>(std::move(monitor))));
    return token;
}

std::size_t Application::localMonitorCount() const {
    std::lock_guard lock(mutex_);
    return monitors_.size();
}

void Application::removeLocalMonitor(MonitorToken token) {
    // A dispatch that has already collected its monitors holds its own reference, so a monitor
    // removed by an earlier one still sees that event.
    std::lock_guard lock(mutex_);
    monitors_.erase(token);
}

void Application::setEventHandler(std::function<void(const Event&)> handler) {
    std::lock_guard lock(mutex_);
    // An empty function is stored as null, so the null check in dispatch is enough to avoid
    // calling an empty one.
    handler_ = handler ? std::make_shared<std::function<void(const Event&)>>(std::move(handler)) : nullptr;
}

void Application::handle(const Event& event, const std::function<void()>& block) {
    // The previous event is kept because a handler can cause another event to be handled inside
    // it, for example in a modal loop; afterwards the outer event is current again.
    std::optional<Event> outer = std::exchange(current_, event);
    block();
    current_ = std::move(outer);
}

void Application::receive(const Event& event) {
    // Dispatch runs on the main thread, where the desktop also goes away: the lifetime check holds.
    RunLoop::main().perform([this, alive = std::weak_ptr(lifetime_), event] {
        if (alive.lock()) {
            dispatch(event);
        }
    });
}

void Application::setQuitHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    quitHandler_ = handler ? std::make_shared<std::function<void()>>(std::move(handler)) : nullptr;
}

void Application::setReopenHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    reopenHandler_ = handler ? std::make_shared<std::function<void()>>(std::move(handler)) : nullptr;
}

std::optional<std::uint32_t> Application::currentQuitReason() const {
    return quitReason_;
}

void Application::receiveQuitEvent(std::optional<std::uint32_t> reason) {
    RunLoop::main().perform([this, alive = std::weak_ptr(lifetime_), reason] {
        if (!alive.lock()) {
            return;
        }
        std::shared_ptr<std::function<void()>> handler;
        {
            // The handler is looked up when the block runs, not when the event arrives, so one set
            // in between is still used. With no handler the quit event has no effect.
            std::lock_guard lock(mutex_);
            handler = quitHandler_;
        }
        if (handler) {
            // Set only around the handler, and restored to the outer value in case quit events
            // nest. An event without a reason leaves it empty, even inside one that has a reason.
            std::optional<std::uint32_t> outer = std::exchange(quitReason_, reason);
            (*handler)();
            quitReason_ = outer;
        }
    });
}

void Application::receiveReopen() {
    RunLoop::main().perform([this, alive = std::weak_ptr(lifetime_)] {
        if (!alive.lock()) {
            return;
        }
        std::shared_ptr<std::function<void()>> handler;
        {
            std::lock_guard lock(mutex_);
            handler = reopenHandler_;
        }
        if (handler) {
            (*handler)();
        }
    });
}

// Takes the event by value because each monitor may replace it, and the next monitor and the
// handler see the replacement.
void Application::dispatch(Event event) {
    std::vector<std::shared_ptr<LocalMonitor>> monitors;
    std::shared_ptr<std::function<void(const Event&)>> handler;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [token, monitor] : monitors_) {
            // The mask is tested once, against the type the event arrived with. A monitor that
            // changes the type doesn't change which later monitors are called.
            if ((monitor.first & eventMaskBit(event.type)) != 0) {
                monitors.push_back(monitor.second);
            }
        }
        handler = handler_;
    }
    for (const auto& monitor : monitors) {
        std::optional<Event> passed = (*monitor)(event);
        // A monitor that returns nothing swallows the event: neither the later monitors nor the
        // handler see it.
        if (!passed) {
            return;
        }
        event = std::move(*passed);
    }
    if (handler) {
        // The event becomes the current one only here, for the handler; monitors get it just as
        // their argument.
        handle(event, [&] { (*handler)(event); });
    }
}

long Application::runModal(const std::shared_ptr<Window>& window) {
    assertMainThread();
    std::function<void()> script;
    if (!modalScripts_.empty()) {
        // Each loop takes one script from the front of the queue, so a modal loop opened by a
        // script takes the next one.
        script = std::move(modalScripts_.front());
        modalScripts_.pop_front();
    }
    bool manual = dynamic_cast<ManualClock*>(&Clock::active()) != nullptr;
    // Decided before anything is pushed, so modalWindow doesn't report this window while the
    // unscripted handler runs.
    if (manual && !script) {
        if (unscriptedModal_) {
            unscriptedModal_(window ? window->title() : std::string());
        }
        return abortResponse;
    }
    modals_.push_back(Modal{window, std::nullopt});
    // The loop remembers its own place because a nested runModal pushes further entries. The outer
    // of two loops watches index 0 and the inner one index 1; an index also stays valid when the
    // vector grows, which a reference would not.
    std::size_t depth = modals_.size();
    RunLoop& loop = RunLoop::main();
    // Queued in the modal-panel mode so that it runs inside the loop below, once the modal entry
    // exists and stopModal has something to answer.
    if (script) {
        loop.perform(std::move(script), RunLoopMode::modalPanel);
    }
    // Ends when this loop's entry has a response. On the manual clock it also ends when no block
    // is ready in this mode, since nothing more would come; the missing response then becomes
    // abortResponse.
    loop.runMode(RunLoopMode::modalPanel, std::nullopt, [&] {
        return modals_[depth - 1].response.has_value() ||
               (manual && !loop.hasReadyBlocks(RunLoopMode::modalPanel));
    });
    long response = modals_.back().response.value_or(abortResponse);
    modals_.pop_back();
    return response;
}

// Answers the innermost loop only, and the first response stands: a second call before the loop
// has ended is ignored. Without a modal loop it does nothing.
void Application::stopModal(long response) {
    if (!modals_.empty() && !modals_.back().response) {
        modals_.back().response = response;
    }
}

std::shared_ptr<Window> Application::modalWindow() const {
    return modals_.empty() ? nullptr : modals_.back().window;
}

void Application::setUnscriptedModalHandler(std::function<void(const std::string& title)> handler) {
    unscriptedModal_ = std::move(handler);
}

void Application::whenNextModalRuns(std::function<void()> script) {
    modalScripts_.push_back(std::move(script));
}

} // namespace marlet::platform
