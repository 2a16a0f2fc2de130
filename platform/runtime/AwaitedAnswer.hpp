#pragma once

#include "platform/runtime/Activity.hpp"

#include <optional>
#include <string>

namespace marlet::platform {

// An answer from outside the process (a child process, a server) that work of the app waits for
// with a deadline on the clock, held from the question until the answer came or the wait was given
// up. The runtime lists those held, so that a test lets them come before it moves its manual clock
// on: the deadline would otherwise pass in no real time while the answer is still on its way. A
// thread that blocks for the answer holds it before it blocks (before a ScopedBlockingCall), so that
// it never looks idle with nothing awaited.
class AwaitedAnswer {
public:
    enum class Pace {
        held,     // a test's clock waits for the answer
        realTime, // it runs no faster than real time, for an answer that comes in pieces or is polled
                  // for while the app's own timers must go on (a stream, a sidecar's start, a child)
    };

    // `what` names the answer for the message of a test that waited too long for it. Without a
    // platform it holds nothing.
    explicit AwaitedAnswer(std::string what, Pace pace = Pace::held);
    ~AwaitedAnswer() { end(); }
    AwaitedAnswer(AwaitedAnswer&& other) noexcept;
    AwaitedAnswer& operator=(AwaitedAnswer&& other) noexcept;
    AwaitedAnswer(const AwaitedAnswer&) = delete;
    AwaitedAnswer& operator=(const AwaitedAnswer&) = delete;

    // The answer came, or nobody waits for it any more.
    void end();

private:
    Activity* activity_ = nullptr;
    std::optional<Activity::AnswerKey> key_;
};

} // namespace marlet::platform
