#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace marlet::platform {

// Where a tap sits on the road of an event: at the hardware's entry, at the login session's entry, or
// after the session has annotated the event with its target.
enum class TapLocation { hid = 0, session = 1, annotatedSession = 2 };
// Whether a new tap goes before or after the taps already at its location.
enum class TapPlacement { headInsert = 0, tailAppend = 1 };
// An active tap may change or swallow events; a listen-only tap only watches.
enum class TapOptions { active = 0, listenOnly = 1 };

// One event tap. Its callback runs on the run loop it is added to and answers the event to pass on,
// a changed event, or none to swallow it. The window server waits for an active tap's answer for the
// tap timeout; a tap that does not answer in time is disabled, the event passes unchanged, and the
// tap receives the tap-disabled-by-timeout pseudo event.
class EventTap : public std::enable_shared_from_this<EventTap> {
public:
    using Callback = std::function<std::optional<Event>(EventTap& tap, EventType type, const Event& event)>;

    EventTap(std::uint32_t id, int ownerPid, TapLocation location, TapOptions options, EventMask mask,
             Callback callback);

    std::uint32_t id() const { return id_; }
    int ownerPid() const { return ownerPid_; }
    TapLocation location() const { return location_; }
    TapOptions options() const { return options_; }
    EventMask mask() const { return mask_; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // The tap's port: an invalidated tap receives nothing and leaves the system's list.
    bool isValid() const { return valid_; }
    void invalidate() { valid_ = false; }

    // Puts the tap's run-loop source on a loop; its callback runs there from then on.
    void addToRunLoop(RunLoop& loop, RunLoopModes modes = RunLoopModes::common());
    void removeFromRunLoop();

    // Whether the tap takes an event of this type now.
    bool wants(EventType type) const;
    // The window server's side: runs the callback on the tap's loop and hands its answer to `reply` on
    // that loop's thread. A tap without a callback or off any loop lets the event pass at once.
    void deliver(EventType type, const Event& event, std::function<void(std::optional<Event>)> reply);
    // Runs the callback on the tap's loop and ignores its answer (listen-only taps, pseudo events).
    void notify(EventType type, const Event& event);

private:
    bool post(std::function<void()> block);

    const std::uint32_t id_;
    const int ownerPid_;
    const TapLocation location_;
    const TapOptions options_;
    const EventMask mask_;
    const std::shared_ptr<Callback> callback_;
    std::atomic<bool> enabled_ = true;
    std::atomic<bool> valid_ = true;
    mutable std::mutex mutex_;
    RunLoop* loop_ = nullptr;
    std::optional<RunLoopModes> modes_;
};

} // namespace marlet::platform
