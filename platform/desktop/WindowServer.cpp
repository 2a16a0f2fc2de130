/*
 * Carries input events one at a time past the event taps to their receiver: this process, another
 * application or a system chord. submit queues a job and posts pump; pump takes the next job when
 * none is busy, and advance walks it along the taps, pausing while one of them decides. A job's
 * road has to end in one call of finish, which clears busy_ so that the next can start. mutex_
 * guards the job list and busy_, while the state of the walk, such as waiting_ and pumping_, is
 * used without it and relies on running on the server's queue.
 */
#include "platform/desktop/WindowServer.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSourceChords.hpp"
#include "platform/desktop/SystemChords.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <atomic>
#include <unistd.h>

namespace marlet::platform {
namespace {

// Event flags and key layout state use separate sets of bits, so each modifier is mapped by hand;
// flags not named here have no effect on the characters.
std::uint32_t modifierState(std::uint64_t flags) {
    std::uint32_t state = 0;
    state |= (flags & EventFlags::command) ? KeyLayout::commandState : 0;
    state |= (flags & EventFlags::shift) ? KeyLayout::shiftState : 0;
    state |= (flags & EventFlags::alphaShift) ? KeyLayout::capsLockState : 0;
    state |= (flags & EventFlags::option) ? KeyLayout::optionState : 0;
    state |= (flags & EventFlags::control) ? KeyLayout::controlState : 0;
    return state;
}

bool isKeyDownOrUp(EventType type) {
    return type == EventType::keyDown || type == EventType::keyUp;
}

bool isMouseDown(EventType type) {
    return type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
           type == EventType::otherMouseDown;
}

} // namespace

// The gate keeps a bare pointer to the queue, so shutdown has to run before the queue is
// destroyed. Callbacks hold the gate weakly and may outlive the server.
WindowServer::WindowServer(Desktop& desktop, DispatchQueue& queue)
    : desktop_(desktop), gate_(std::make_shared<Gate>()) {
    gate_->queue = &queue;
}

void WindowServer::shutdown() {
    // Waits for a post in progress; once this returns, later posts find no queue and are dropped.
    std::lock_guard lock(gate_->mutex);
    gate_->queue = nullptr;
}

void WindowServer::post(std::function<void()> block) {
    post(gate_, std::move(block));
}

// Takes the gate as an argument so that a late callback can try to post without reading a member
// of the server. If the gate is gone, the block is dropped.
void WindowServer::post(const std::weak_ptr<Gate>& weak, std::function<void()> block) {
    if (auto gate = weak.lock()) {
        std::lock_guard lock(gate->mutex);
        if (gate->queue) {
            gate->queue->async(std::move(block));
        }
    }
}

void WindowServer::submit(TapLocation location, Event event, bool physical) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::make_shared<Job>(Job{location, std::move(event), physical, {}}));
        if (pumpPosted_) {
            return; // the pump already on its way takes this event too
        }
        pumpPosted_ = true;
    }
    post([this] { pump(); });
}

// Takes events one after the other. An event whose road ends at once (no tap waited for, no
// application still busy with it) lets the loop go on; otherwise a continuation calls finish later.
void WindowServer::pump() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(mutex_);
            // Cleared under the same lock that looks at the list, so an event added after this
            // look posts a pump of its own. If a job is busy, its finish calls pump and picks the
            // new event up.
            pumpPosted_ = false;
            if (busy_ || jobs_.empty()) {
                return;
            }
            busy_ = true;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Translation comes before the taps so that they see the characters. Events that are not
        // physical keep the characters they came with.
        if (job->physical && isKeyDownOrUp(job->event.type)) {
            translate(job->event);
        }
        // The list is fetched once per event; job->next keeps the place in it when the walk pauses
        // and resumes.
        job->taps = desktop_.inputEvents().tapsInOrder();
        pumping_ = true;
        finishedInPump_ = false;
        advance(job);
        pumping_ = false;
        if (!finishedInPump_) {
            return;
        }
    }
}

void WindowServer::finish() {
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
    // Inside pump's loop a flag is enough and the loop takes the next job, so a long run of events
    // does not deepen the stack. From a later continuation no loop is running, and pump has to be
    // started again.
    if (pumping_) {
        finishedInPump_ = true;
    } else {
        pump();
    }
}

void WindowServer::translate(Event& event) {
    auto layout = desktop_.inputSources().currentKeyLayout();
    if (!layout) {
        return;
    }
    std::uint32_t state = modifierState(event.flags);
    if (event.type == EventType::keyDown) {
        // deadKeyState_ is handed from one key down to the next, so a dead key can combine with
        // the letter after it.
        event.setCharacters(Text::toUtf16(layout->translate(event.keyCode(), state, deadKeyState_)));
    } else {
        // A key up works on a throwaway state: releasing the dead key must not use up what the
        // next key down still needs.
        std::uint32_t none = 0;
        event.setCharacters(Text::toUtf16(layout->translate(event.keyCode(), state, none)));
    }
}

void WindowServer::advance(const std::shared_ptr<Job>& job) {
    InputEvents& input = desktop_.inputEvents();
    const EventType type = job->event.type;
    // With secure input on, key events pass by all taps, listen-only ones included. This is worked
    // out anew at each entry, since a tap's answer may have changed the event's type.
    const bool hidden = isKeyDownOrUp(type) && input.isSecureEventInputEnabled();
    while (job->next < job->taps.size()) {
        // Moves the index on before the tap is asked, so the walk resumes at the tap after it.
        std::shared_ptr<EventTap> tap = job->taps[job->next++];
        if (tap->location() < job->location || !tap->wants(type) || hidden) {
            continue;
        }
        if (tap->options() == TapOptions::listenOnly) {
            tap->notify(type, job->event);
            continue;
        }
        // The first of the tap's answer and the tap timeout settles the event's way on.
        auto settled = std::make_shared<std::atomic<bool>>(false);
        tap->deliver(type, job->event,
                     [this, gate = std::weak_ptr(gate_), job, settled](std::optional<Event> answer) {
                         if (settled->exchange(true)) {
                             return;
                         }
                         // The answer may come on any thread or before deliver returns, so the
                         // rest of the walk is posted rather than run here.
                         post(gate, [this, job, answer = std::move(answer)]() mutable {
                             waiting_.reset();
                             if (!answer) {
                                 finish(); // swallowed
                                 return;
                             }
                             job->event = std::move(*answer);
                             advance(job);
                         });
                     });
        // A tap that has already answered needs no watch; its continuation is on the queue.
        if (!settled->load()) {
            waiting_ = Waiting{job, tap, settled, Clock::active().uptime() + input.tapTimeout()};
            armTimeout();
        }
        return;
    }
    // The taps are done, so one of them could have swallowed or rewritten a chord before it is
    // looked up. Only key downs are looked up; the key up of a chord takes the ordinary road
    // through deliver.
    if (job->event.isMouse()) {
        deliverMouse(job->event);
    } else if (auto action = job->event.type == EventType::keyDown
                                 ? SystemChords::answer(job->event.keyCode(), job->event.flags)
                                 : std::nullopt) {
        carryOut(*action, job->event);
        finish();
    } else {
        deliver(job->event);
    }
}

// The system's own application gets the chord: the other applications' global monitors see it go
// by, as they see the keys of any application but their own, and no application receives it.
void WindowServer::carryOut(SystemChords::Action action, const Event& event) {
    using Action = SystemChords::Action;
    if (!desktop_.inputEvents().isSecureEventInputEnabled()) {
        desktop_.inputEvents().notifyGlobalMonitors(event);
    }
    if (action == Action::previousInputSource || action == Action::nextInputSource) {
        InputSourceChords::take(desktop_.inputSources(), action == Action::previousInputSource
                                                             ? InputSourceChords::Step::previous
                                                             : InputSourceChords::Step::next);
    }
    // The lock pairs with systemActions, which hands out a copy of the list.
    std::lock_guard lock(mutex_);
    carriedOut_.push_back(action);
}

std::vector<SystemChords::Action> WindowServer::systemActions() {
    std::lock_guard lock(mutex_);
    return carriedOut_;
}

// One timer at a time watches the tap the road waits for; when it fires early for a later wait, it
// sets itself again for that wait's deadline.
void WindowServer::armTimeout() {
    if (timeoutArmed_ || !waiting_) {
        return;
    }
    timeoutArmed_ = true;
    std::lock_guard lock(gate_->mutex);
    if (gate_->queue) {
        // The delay is the time left: a timer set for uptime 12 that fires while a later wait runs
        // to 15 is set again for 3 seconds.
        gate_->queue->asyncAfter(waiting_->deadline - Clock::active().uptime(), [this] { checkTimeout(); });
    }
}

void WindowServer::checkTimeout() {
    timeoutArmed_ = false;
    if (!waiting_ || waiting_->settled->load()) {
        return;
    }
    if (Clock::active().uptime() < waiting_->deadline) {
        armTimeout();
        return;
    }
    Waiting late = std::move(*waiting_);
    waiting_.reset();
    // The tap may have answered since the check above; whichever exchange comes first moves the
    // event on, so it never goes on twice.
    if (late.settled->exchange(true)) {
        return;
    }
    // The late tap is switched off and told so, and the event continues unchanged to the taps
    // after it.
    late.tap->setEnabled(false);
    Event pseudo;
    pseudo.type = EventType::tapDisabledByTimeout;
    pseudo.timestamp = late.job->event.timestamp;
    late.tap->notify(pseudo.type, pseudo);
    advance(late.job);
}

void WindowServer::deliver(const Event& event) {
    auto frontmost = desktop_.workspace().frontmostPid();
    // A non-activating panel of this process that is key takes the keyboard from the frontmost one.
    auto key = desktop_.windows().keyWindow();
    bool panelOwnsKeys = key && key->isNonactivatingPanel() && key->isVisible();
    if (!frontmost && !panelOwnsKeys) {
        finish();
        return;
    }
    // The test above leaves either a key panel or a frontmost application, so frontmost is
    // dereferenced only when it has a value.
    if (panelOwnsKeys || *frontmost == ::getpid()) {
        desktop_.application().receive(event);
        finish();
        return;
    }
    if (!(isKeyDownOrUp(event.type) && desktop_.inputEvents().isSecureEventInputEnabled())) {
        desktop_.inputEvents().notifyGlobalMonitors(event);
    }
    auto app = desktop_.workspace().app(*frontmost);
    if (!app) {
        finish();
        return;
    }
    // The job stays busy until the application reports back, so the next event waits for this
    // one's effects. A report from another queue is posted, as finish reads pumping_ without a
    // lock.
    app->handleKeyEvent(event, [this, gate = std::weak_ptr(gate_)] {
        if (desktop_.systemQueue().isCurrent()) {
            finish();
        } else {
            post(gate, [this] { finish(); });
        }
    });
}

void WindowServer::deliverMouse(const Event& event) {
    auto target = desktop_.workspace().appAt(event.location);
    if (target && *target == ::getpid()) {
        desktop_.application().receive(event);
    } else {
        // Also reached when no application lies under the pointer; the monitors still see the
        // event.
        desktop_.inputEvents().notifyGlobalMonitors(event);
        if (target && isMouseDown(event.type)) {
            // The application is brought forward before it handles the click. Moves and releases
            // over it reach the monitors alone.
            desktop_.workspace().activate(*target);
            if (auto app = desktop_.workspace().app(*target)) {
                app->handleMouseDown(event.location,
                                     static_cast<int>(event.field(EventField::mouseEventClickState)));
            }
        }
    }
    finish();
}

} // namespace marlet::platform
