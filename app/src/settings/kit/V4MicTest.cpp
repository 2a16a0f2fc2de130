/*
 * Decides again and again whether the settings' level meter may hold the microphone, and publishes
 * the outcome as a phase and a level. start(), a repeating timer and outside events lead to
 * refresh(), which asks the probes in a fixed order and then closes the input, opens it or leaves
 * it alone. Samples come back through accept() with the generation their input was opened under,
 * so that those of a closed input are dropped. A weak slot per platform remembers the test started
 * last, for callers that hold no reference to it.
 */
#include "settings/kit/V4MicTest.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "settings/V4StandOverrides.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace marlet {
namespace {

// The test started last, per platform.
struct CurrentMicTest {
    std::weak_ptr<V4MicTest> test;
};

std::weak_ptr<V4MicTest>& currentSlot() {
    return platform::Platform::current().shared<CurrentMicTest>().test;
}

struct StandState {
    V4MicTest::Phase phase;
    float level;
};

// "silent" still counts as listening, only at a level of 0.06; an absent or unknown value gives
// idle.
StandState standState(const std::optional<std::string>& value) {
    using Phase = V4MicTest::Phase;
    if (value == "listening" || value == "heard") {
        return {Phase::listening, 0.62f};
    }
    if (value == "silent") {
        return {Phase::listening, 0.06f};
    }
    if (value == "busy") {
        return {Phase::busy, 0};
    }
    if (value == "denied") {
        return {Phase::denied, 0};
    }
    if (value == "failed") {
        return {Phase::failed, 0};
    }
    return {Phase::idle, 0};
}

} // namespace

// No shared_ptr owns the object yet, so weak_from_this() is still empty: nothing called from here
// may fill the slot or open an input.
V4MicTest::V4MicTest(Probes probes) : probes_(std::move(probes)) {
    settleStandMode();
}

std::shared_ptr<V4MicTest> V4MicTest::make(Probes probes) {
    return std::make_shared<V4MicTest>(std::move(probes));
}

// The timer's and the input's callbacks hold weak references only, so the test can go away while
// both still run; they are ended here.
V4MicTest::~V4MicTest() {
    if (timer_) {
        timer_->invalidate();
    }
    if (closeInput_) {
        closeInput_();
    }
}

void V4MicTest::settleStandMode() {
    stand_ = V4StandOverrides::standMic();
    if (!stand_) {
        return;
    }
    if (auto chosen = platform::Environment::current().value("MARLET_STAND_MIC_TEST")) {
        StandState state = standState(chosen);
        setPhase(state.phase);
        setLevel(state.level);
    }
}

// Sets changes only, as refresh() would otherwise publish the same phase on every tick.
void V4MicTest::setPhase(Phase next) {
    if (phase.get() != next) {
        phase.set(next);
    }
}

void V4MicTest::setLevel(float next) {
    if (level.get() != next) {
        level.set(next);
    }
}

// Calling it again while started takes the slot and decides anew, but keeps the timer that already
// runs.
void V4MicTest::start(bool polling) {
    if (stand_) {
        return;
    }
    visible_ = true;
    currentSlot() = weak_from_this();
    refresh();
    if (polling && !timer_) {
        timer_ = platform::RunLoop::main().scheduleTimer(
            pollInterval, true,
            [weak = weak_from_this()](platform::Timer&) {
                if (auto self = weak.lock()) {
                    self->refresh();
                }
            },
            platform::RunLoopModes::common());
    }
}

// A pending access answer finds its request ID gone and does nothing. The idle phase also clears a
// failure, so the next start() tries again.
void V4MicTest::stop() {
    visible_ = false;
    requestID_.reset();
    if (auto timer = std::exchange(timer_, nullptr)) {
        timer->invalidate();
    }
    closeMeter();
    setPhase(Phase::idle);
}

// The order of the branches is their priority. As the first three come before the failed one, a
// hidden window or a recording also replaces a failure, and the next permitted step opens the
// input again.
void V4MicTest::refresh() {
    if (stand_ || !visible_) {
        return;
    }
    if (!probes_.windowVisible()) {
        closeMeter();
        setPhase(Phase::idle);
    } else if (probes_.busy()) {
        closeMeter();
        setPhase(Phase::busy);
    } else if (probes_.authorization() != AuthorizationStatus::authorized) {
        closeMeter();
        setPhase(Phase::denied);
    } else if (phase.get() == Phase::failed) {
        // A failure stays until something resets the phase.
    } else if (closeInput_ && probes_.now() - lastSample_ > silenceLimit) {
        // Silence still delivers buffers, so a gap this long means a dead capture. With the last
        // buffer at 10.0 and ticks each quarter second, the level drops to 0 at 10.75 and the
        // phase fails at 13.25, since exactly 3.0 is not yet too long.
        closeMeter();
        setPhase(Phase::failed);
        Log::write("settings: microphone meter stopped receiving audio buffers");
    } else if (closeInput_ && probes_.now() - lastSample_ > levelHold) {
        setLevel(0);
    } else if (!closeInput_) {
        open();
    }
}

void V4MicTest::open() {
    const std::int64_t generation = ++generation_;
    setPhase(Phase::listening);
    // Counting from the opening makes an input that never delivers a first buffer fail too.
    lastSample_ = probes_.now();
    auto opened = probes_.openInput([weak = weak_from_this(), generation](float value) {
        if (auto self = weak.lock()) {
            self->accept(generation, value);
        }
    });
    if (!opened) {
        closeMeter();
        setPhase(Phase::failed);
        Log::write("settings: microphone meter could not start (" + opened.error().description() + ")");
        return;
    }
    closeInput_ = std::move(*opened);
}

void V4MicTest::accept(std::int64_t generation, float value) {
    if (!visible_ || generation != generation_ || phase.get() != Phase::listening) {
        return;
    }
    lastSample_ = probes_.now();
    // std::clamp would let NaN through, and setLevel() would then see a change each time, as NaN
    // differs from itself.
    setLevel(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f);
}

// The generation rises first, so samples already waiting on the main queue are refused. The close
// operation is moved out before it is called, so hasOpenInput() is false by then.
void V4MicTest::closeMeter() {
    ++generation_;
    if (auto close = std::exchange(closeInput_, nullptr)) {
        close();
    }
    setLevel(0);
}

void V4MicTest::checkAccess() {
    if (!visible_ || stand_ || requestID_) {
        return;
    }
    closeMeter();
    // Without this a failed phase would keep refresh() from opening again.
    setPhase(Phase::idle);
    if (probes_.authorization() != AuthorizationStatus::notDetermined) {
        refresh();
        return;
    }
    std::string request = platform::Crypto::uuidString();
    requestID_ = request;
    probes_.requestAccess([weak = weak_from_this(), request](bool) {
        // The answer itself is ignored, as refresh() asks for the authorization anew. The ID must
        // still match, so an answer that outlived its stop() has no effect.
        platform::DispatchQueue::main().async([weak, request] {
            auto self = weak.lock();
            if (self && self->visible_ && self->requestID_ == request) {
                self->requestID_.reset();
                self->refresh();
            }
        });
    });
}

// refresh() leaves an open input alone, so the one on the former microphone has to be closed
// first.
void V4MicTest::restart() {
    closeMeter();
    setPhase(Phase::idle);
    refresh();
}

std::shared_ptr<V4MicTest> V4MicTest::current() {
    return currentSlot().lock();
}

// Does not ask the busy probe, because the recording is only about to begin.
void V4MicTest::yieldToCapture() {
    if (auto test = current()) {
        test->closeMeter();
        if (test->visible_) {
            test->setPhase(Phase::busy);
        }
    }
}

void V4MicTest::stopCurrent() {
    if (auto test = current()) {
        test->stop();
    }
}

void V4MicTest::refreshCurrent() {
    if (auto test = current()) {
        test->refresh();
    }
}

} // namespace marlet
