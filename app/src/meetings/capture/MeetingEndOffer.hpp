#pragma once

#include "meetings/capture/MeetingCallEnd.hpp"
#include "platform/runtime/Date.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace marlet {
namespace platform {
class Timer;
}

// Drives the end-of-call decision over a recording: the recorder reports the microphone's channel
// count, a timer runs while a release waits or an offer is out, and the quick panel shows or drops
// the call-ended card. Main thread.
class MeetingEndOffer {
public:
    static constexpr double tickSeconds = 0.5;

    // The quick panel sits above the meetings area; the shell gives the live steps.
    struct Effects {
        std::function<void()> showOffer;
        std::function<void()> withdrawOffer;
        static Effects live();
    };

    static MeetingEndOffer& shared();
    MeetingEndOffer();
    explicit MeetingEndOffer(Effects effects);
    ~MeetingEndOffer();

    void begin(platform::Date started, int channels);
    void update(int channels);
    void end();
    // The person chose to finish on the card.
    void accept();
    const MeetingCallEnd& decision() const { return decision_; }

private:
    double secondsOfRecording() const;
    void perform(MeetingCallEnd::Action action, double at);
    void timerStep();
    void dropTimer();

    Effects effects_;
    MeetingCallEnd decision_;
    std::optional<platform::Date> started_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace marlet
