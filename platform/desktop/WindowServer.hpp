#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/desktop/EventTap.hpp"
#include "platform/desktop/SystemChords.hpp"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marlet::platform {

class Desktop;
class DispatchQueue;

// The road every input event travels, one event after the other on the desktop's system queue: a
// physical key is translated with the selected input source, the event passes the taps from its
// location on in placement order, and what the taps let through reaches its application: the
// frontmost one for keys, the one under the mouse for clicks; a key-down that is one of the system's
// chords (SystemChords) is the system's instead, which other applications' global monitors see go
// by: an input-source switch switches the source, and each is recorded. Nothing on the road blocks
// a thread:
// a tap's answer and an application's handling come back as continuations, so the next event waits
// for the one before it without anyone waiting on a clock.
class WindowServer {
public:
    WindowServer(Desktop& desktop, DispatchQueue& queue);

    void submit(TapLocation location, Event event, bool physical);
    // Runs `block` on the system queue (from any thread), unless the desktop is going away.
    void post(std::function<void()> block);
    // Called by the desktop before its system queue goes: continuations from other threads stop.
    void shutdown();
    // What the system did for the chords it took, in order.
    std::vector<SystemChords::Action> systemActions();

private:
    struct Job {
        TapLocation location;
        Event event;
        bool physical;
        std::vector<std::shared_ptr<EventTap>> taps;
        std::size_t next = 0;
    };
    struct Gate {
        std::mutex mutex;
        DispatchQueue* queue = nullptr;
    };

    // Posts through the gate alone: safe from other threads even while the desktop goes away.
    static void post(const std::weak_ptr<Gate>& gate, std::function<void()> block);
    void pump();
    void armTimeout();
    void checkTimeout();
    void advance(const std::shared_ptr<Job>& job);
    void finish();
    void translate(Event& event);
    void deliver(const Event& event);
    void deliverMouse(const Event& event);
    void carryOut(SystemChords::Action action, const Event& event);

    Desktop& desktop_;
    std::shared_ptr<Gate> gate_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<Job>> jobs_;
    bool pumpPosted_ = false;                      // guarded by mutex_
    bool busy_ = false;                            // an event is on the road; guarded by mutex_
    std::vector<SystemChords::Action> carriedOut_; // guarded by mutex_
    bool pumping_ = false;                         // system queue only
    bool finishedInPump_ = false;                  // system queue only
    std::uint32_t deadKeyState_ = 0;               // system queue only
    // The active tap the event on the road waits for (system queue only).
    struct Waiting {
        std::shared_ptr<Job> job;
        std::shared_ptr<EventTap> tap;
        std::shared_ptr<std::atomic<bool>> settled;
        double deadline = 0;
    };
    std::optional<Waiting> waiting_;
    bool timeoutArmed_ = false;
};

} // namespace marlet::platform
