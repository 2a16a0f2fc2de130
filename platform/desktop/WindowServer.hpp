#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/desktop/EventTap.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace marlet::platform {

class Desktop;
class DispatchQueue;

// The road every input event travels, one event after the other on the desktop's system queue: a
// physical key is translated with the selected input source, the event passes the taps from its
// location on in placement order, and what the taps let through reaches its application: the
// frontmost one for keys, the one under the mouse for clicks. Nothing on the road blocks a thread:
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
    void advance(const std::shared_ptr<Job>& job);
    void finish();
    void translate(Event& event);
    void deliver(const Event& event);
    void deliverMouse(const Event& event);

    Desktop& desktop_;
    std::shared_ptr<Gate> gate_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<Job>> jobs_;
    bool busy_ = false;              // an event is on the road; system queue only
    std::uint32_t deadKeyState_ = 0; // system queue only
};

} // namespace marlet::platform
