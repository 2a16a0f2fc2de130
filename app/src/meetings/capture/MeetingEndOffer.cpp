/*
 * Feeds microphone readings and timer ticks to the end-of-call decision and carries out the action
 * it returns: log and show the card, log and withdraw it, or nothing. A recording runs from begin
 * to end; update and timerStep do nothing outside that span. The timer exists only while the
 * decision asks for it, so each path that changes the decision also settles the timer.
 */
#include "meetings/capture/MeetingEndOffer.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <cstdio>

namespace marlet {
namespace {

// Gives 0 when the default input device cannot be read, so the decision still gets an observation.
std::uint32_t offerInputDevice() {
    return DictationAudioDevices::uint32Property(platform::AudioObject::system,
                                                 platform::AudioSelector::defaultInputDevice,
                                                 DictationAudioDevices::globalScope)
        .value_or(0);
}

} // namespace

MeetingEndOffer& MeetingEndOffer::shared() {
    return platform::Platform::current().shared<MeetingEndOffer>();
}

MeetingEndOffer::MeetingEndOffer() : MeetingEndOffer(Effects::live()) {}

MeetingEndOffer::MeetingEndOffer(Effects effects) : effects_(std::move(effects)) {}

MeetingEndOffer::~MeetingEndOffer() {
    *alive_ = false;
    dropTimer();
}

double MeetingEndOffer::secondsOfRecording() const {
    return started_ ? platform::Clock::active().now() - *started_ : 0;
}

void MeetingEndOffer::dropTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void MeetingEndOffer::perform(MeetingCallEnd::Action action, double at) {
    char line[160];
    switch (action) {
    case MeetingCallEnd::Action::offer:
        std::snprintf(
            line, sizeof line,
            "meeting: the call let go of the microphone - offering to finish at %.1f s of recording, "
            "for %.0f s",
            at, MeetingCallEnd::offerSeconds);
        Log::write(line);
        effects_.showOffer();
        break;
    case MeetingCallEnd::Action::withdraw:
        std::snprintf(line, sizeof line, "meeting: the offer to finish is withdrawn at %.1f s of recording",
                      at);
        Log::write(line);
        effects_.withdrawOffer();
        break;
    case MeetingCallEnd::Action::nothing:
        break;
    }
}

void MeetingEndOffer::begin(platform::Date started, int channels) {
    decision_.reset();
    started_ = started;
    dropTimer();
    // The first observation is made at second 0 and its action is ignored, so begin itself never
    // shows or withdraws a card.
    decision_.observe(offerInputDevice(), channels, 0);
}

void MeetingEndOffer::update(int channels) {
    if (!started_) {
        return;
    }
    const double at = secondsOfRecording();
    perform(decision_.observe(offerInputDevice(), channels, at), at);
    if (!decision_.needsTimer()) {
        // An existing timer is left alone, so frequent updates do not keep pushing back its next
        // tick.
        dropTimer();
    } else if (!timer_) {
        // The weak reference to alive_ expires with this object, so a callback that fires
        // afterwards does not reach it through the captured pointer.
        timer_ = platform::Timer::make(tickSeconds, true,
                                       [this, alive = std::weak_ptr<bool>(alive_)](platform::Timer&) {
                                           if (alive.lock()) {
                                               timerStep();
                                           }
                                       });
        platform::RunLoop::main().add(timer_, tickSeconds, platform::RunLoopModes::common());
    }
}

void MeetingEndOffer::timerStep() {
    if (!started_) {
        return;
    }
    // Time passes without new microphone readings, so tick lets the decision move on between calls
    // to update.
    const double at = secondsOfRecording();
    perform(decision_.tick(at), at);
    if (!decision_.needsTimer()) {
        dropTimer();
    }
}

void MeetingEndOffer::end() {
    if (!started_) {
        return;
    }
    // Both values are taken before the state is cleared: the reset would forget that an offer is
    // out, and without started_ the logged time would be 0.0 s.
    const bool offered = decision_.isOffered();
    const double at = secondsOfRecording();
    decision_.reset();
    if (offered) {
        perform(MeetingCallEnd::Action::withdraw, at);
    }
    started_.reset();
    dropTimer();
}

// The card is withdrawn directly rather than through perform, so no withdrawal is logged for an
// accepted offer. Clearing the release and offer times and dropping the timer comes first, so that
// no tick acts on the accepted offer.
void MeetingEndOffer::accept() {
    decision_.releasedAt.reset();
    decision_.offeredAt.reset();
    dropTimer();
    effects_.withdrawOffer();
    // The card can outlast the recording by a moment; a late click then only removes it and does
    // not reach the toggle.
    if (MeetingCapture::shared().isRecording()) {
        Log::write("meeting: finished from the call-ended offer");
        MeetingHotkey::toggleRecording();
    }
}

} // namespace marlet
