// The recorder's health watch: once a second it checks that both files grow, brings a lost
// microphone back with a back-off, tells of a tap that changed its format, and every fifth second
// probes the disk reserve.
#include "audio/AudioRoute.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingChannel.hpp"
#include "meetings/capture/MeetingEndOffer.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <algorithm>
#include <cstdio>

namespace marlet {
namespace {

// Both kinds of event report event.seconds as the length of the silence. engineRemark is added
// only to the stalled line, so a caller's remark does not appear once the file grows again.
std::string fileGrowthLine(const std::string& name, const MeetingCaptureStall::Event& event, double now,
                           const MeetingWAV& writer, const std::string& engineRemark) {
    const auto bytes = static_cast<long long>(writer.expectedBytes());
    if (event.kind == MeetingCaptureStall::Event::Kind::resumed) {
        return MeetingCapture::logLine(
            "meeting/%s: the file grows again at %.1f s of recording, after %.1f s without audio "
            "(%.1f s of audio, %lld bytes)",
            name.c_str(), now, event.seconds, writer.duration(), bytes);
    }
    return MeetingCapture::logLine(
        "⚠ meeting/%s: the file has not grown for %.1f s - %.1f s of audio (%lld bytes) at %.1f s "
        "of recording%s",
        name.c_str(), event.seconds, writer.duration(), bytes, now, engineRemark.c_str());
}

// The rate is cut to whole hertz, so 44100.0 with one channel reads "44100 Hz 1 ch".
std::string watchFormatText(const platform::AudioFormat& format) {
    return std::to_string(static_cast<int>(format.sampleRate)) + " Hz " +
           std::to_string(format.channelCount) + " ch";
}

// A format with a zero rate or no channels counts as no input at all. restartMicrophone relies on
// this to choose a format and to give up early.
bool watchUsable(const platform::AudioFormat& format) {
    return format.sampleRate > 0 && format.channelCount > 0;
}

} // namespace

// Seconds since the session began, or 0 without one. The times in restart_ and the stall events
// are on this scale, so restart_.phase.at may only be compared with this value, not with the raw
// clock.
double MeetingCapture::recordingSeconds() const {
    return session_ ? platform::Clock::active().now() - session_->started : 0;
}

// Clears what an earlier recording left behind, so its disk readings, stalls and restart attempts
// do not count against the new one. A second call replaces the timer, so ticks are not doubled.
void MeetingCapture::startStallWatch() {
    reserveStreak_ = {};
    micStall_ = {};
    systemStall_ = {};
    restart_ = {};
    if (stallTimer_) {
        stallTimer_->invalidate();
    }
    // The copy of alive_ is checked first because session_ is read through this, which may be gone
    // when the timer fires. The counter lives in the closure and is raised before use, so the
    // first tick is number 1.
    stallTimer_ =
        platform::Timer::make(1.0, true, [this, alive = alive_, tick = 0](platform::Timer& timer) mutable {
            if (!alive->load() || !session_) {
                timer.invalidate();
                return;
            }
            stallTick(++tick);
        });
    platform::RunLoop::main().add(stallTimer_, 1.0, platform::RunLoopModes::common());
    observeEngineConfiguration();
}

// Also cancels a queued restart, which would otherwise wake after the watch has ended. The
// observer is taken off observedEngine_, the engine it was registered on, and an engine that no
// longer exists needs no removal.
void MeetingCapture::stopStallWatch() {
    if (stallTimer_) {
        stallTimer_->invalidate();
        stallTimer_.reset();
    }
    if (restartWork_) {
        restartWork_->cancel();
        restartWork_.reset();
    }
    if (auto observed = observedEngine_.lock()) {
        observed->removeConfigurationObserver(engineObserver_);
    }
    observedEngine_.reset();
    restart_ = {};
}

// Needs a live session, which the timer checks just before the call. One reading of the time
// serves the whole tick, so its decisions and log lines agree.
void MeetingCapture::stallTick(int tick) {
    const double now = recordingSeconds();
    if (tick % MeetingDiskReserve::probeEveryTicks == 0) {
        probeDisk(session_->folder());
    }
    if (micChannel_) {
        if (const auto event = micStall_.observe(micChannel_->writer().frames(), now)) {
            Log::write(fileGrowthLine("mic", *event, now, micChannel_->writer(),
                                      engine_->isRunning() ? "; the audio engine is running"
                                                           : "; the audio engine is stopped"));
            // Only an idle restart state is started from here. When a back-off or a started
            // attempt is already under way, a new stall is logged but does not disturb its
            // schedule.
            if (event->kind == MeetingCaptureStall::Event::Kind::stalled && restart_.isIdle()) {
                restart_.inputLost(now);
                scheduleRestart();
            }
        }
    }
    // A started engine is not yet a success. The restart ends only when the channel has received
    // something; until then each tick checks whether the confirmation window has run out.
    if (restart_.isStarted() && micChannel_) {
        if (micChannel_->received() < 1) {
            // This call comes before the log line and scheduleRestart because both depend on the
            // restart phase and its next time.
            if (restart_.confirmTimedOut(now)) {
                Log::write(logLine(
                    "⚠ meeting/mic: restart attempt %d started the engine but no buffer came in "
                    "%.0f s; next in %.1f s",
                    restart_.attempts, MeetingCaptureRestart::confirmWindow, restart_.phase.at - now));
                scheduleRestart();
            }
        } else {
            // Logged before the reset, since the line needs the start of the loss and the attempt
            // number: input lost at 40.0 s and back at 47.5 s reads as 7.5 s.
            Log::write(
                logLine("meeting/mic: the microphone delivers again at %.1f s of recording, %.1f s after "
                        "it stopped, attempt %d",
                        now, now - restart_.since, restart_.attempts));
            restart_.reset();
        }
    }
    // A stall of the system channel is only reported; the restart logic here concerns the
    // microphone alone.
    if (systemChannel_) {
        if (const auto event = systemStall_.observe(systemChannel_->writer().frames(), now)) {
            Log::write(fileGrowthLine("system", *event, now, systemChannel_->writer(), ""));
        }
    }
}

// The answer arrives through a callback, when the recording may have ended or another may have
// begun. Comparing the folder keeps a late answer about one recording from stopping the next.
void MeetingCapture::probeDisk(const std::filesystem::path& folder) {
    MeetingDiskReserve::probe([this, alive = alive_, folder](std::optional<std::int64_t> freeBytes) {
        if (!alive->load() || !session_ || session_->folder() != folder) {
            return;
        }
        if (reserveStreak_.note(freeBytes)) {
            MeetingDiskReserve::forgetProbe();
            stopForDiskLater(folder, DiskStop::reserve);
        }
    });
}

// Moves the observer to the current engine, taking it off the previous one first, so repeated
// calls leave a single registration. The callback comes on the main queue, where the timer and the
// restart attempts also run.
void MeetingCapture::observeEngineConfiguration() {
    if (auto observed = observedEngine_.lock()) {
        observed->removeConfigurationObserver(engineObserver_);
    }
    engineObserver_ =
        engine_->addConfigurationObserver(platform::DispatchQueue::main(), [this, alive = alive_] {
            if (alive->load()) {
                engineReconfigured();
            }
        });
    observedEngine_ = engine_;
}

// Treats the input as lost even if the engine still runs, and leaves it to restartAttempt to find
// out whether a restart is needed. Unlike stallTick it does not ask for an idle state, so a new
// change also reaches a restart already under way.
void MeetingCapture::engineReconfigured() {
    if (!session_) {
        return;
    }
    const double now = recordingSeconds();
    const auto format = engine_->outputFormat(0);
    Log::write(
        logLine("⚠ meeting/mic: the input device was reconfigured at %.1f s of recording and the audio "
                "engine %s - %.1f s of audio in the file, the input is now %d Hz, %d ch, device %s",
                now, engine_->isRunning() ? "is still running" : "has stopped itself",
                micChannel_ ? micChannel_->writer().duration() : 0.0, static_cast<int>(format.sampleRate),
                static_cast<int>(format.channelCount), AudioRoute::defaultInputName().c_str()));
    restart_.inputLost(now);
    scheduleRestart();
}

// Keeps at most one attempt queued: the earlier one is cancelled even when no new one follows.
// Only the waiting phase gets a new attempt, so the phase must be updated before this call.
void MeetingCapture::scheduleRestart() {
    if (restartWork_) {
        restartWork_->cancel();
        restartWork_.reset();
    }
    if (!session_ || !restart_.isWaiting()) {
        return;
    }
    restartWork_ = platform::WorkItem::make([this, alive = alive_] {
        if (alive->load()) {
            restartAttempt();
        }
    });
    // A time already past is clamped to zero: with phase.at 12.0 and the recording at 12.4 s, the
    // delay is 0 rather than -0.4.
    platform::DispatchQueue::main().asyncAfter(std::max(0.0, restart_.phase.at - recordingSeconds()),
                                               restartWork_);
}

void MeetingCapture::restartAttempt() {
    if (!session_ || !micChannel_) {
        return;
    }
    const double now = recordingSeconds();
    // The phase may have changed or its time moved since this work was queued. scheduleRestart
    // then queues it anew, or does nothing if the phase no longer waits.
    if (!restart_.isWaiting() || now < restart_.phase.at) {
        scheduleRestart();
        return;
    }
    const int attempt = ++restart_.attempts;
    // A running engine alone is not enough, because it can run without delivering audio. Only when
    // the last stall check also found the file growing is the restart dropped.
    if (engine_->isRunning() && !micStall_.isStalled) {
        restart_.reset();
        Log::write(
            logLine("meeting/mic: restart not needed at %.1f s of recording - the engine runs and the file "
                    "grows (%.1f s of audio)",
                    now, micChannel_->writer().duration()));
        return;
    }
    const auto restarted = restartMicrophone(attempt);
    if (!restarted) {
        restart_.retry(now);
        Log::write(
            logLine("⚠ meeting/mic: restart attempt %d at %.1f s of recording failed: %s; next in %.1f s",
                    attempt, now, restarted.error().c_str(), restart_.phase.at - now));
        scheduleRestart();
        return;
    }
    // No further attempt is queued here. stallTick now waits for the first audio, or for the
    // window to run out, and goes on from there.
    restart_.engineStarted(now);
    Log::write(logLine("meeting/mic: restart attempt %d at %.1f s of recording: engine started, %s", attempt,
                       now, restarted->c_str()));
}

// Gives a text for the log on success and the reason on failure. The old tap and engine are
// stopped before the formats are read, and a failure after the tap went in removes it again, so
// the next attempt starts without one.
std::expected<std::string, std::string> MeetingCapture::restartMicrophone(int attempt) {
    engine_->removeTap(0);
    engine_->stop();
    if (attempt >= MeetingCaptureRestart::freshEngineFromAttempt) {
        // Voice processing stays off on a fresh engine: the restart wants the input back first.
        engine_ = platform::AudioEngine::make();
        // The observer still hangs on the replaced engine; without this call, changes of the new
        // one would go unnoticed.
        observeEngineConfiguration();
    }
    const auto input = engine_->inputFormat(0);
    const auto output = engine_->outputFormat(0);
    // The node's output format is preferred and the device's is the fallback: an output of 0 Hz
    // with an input of 48000 Hz and 1 channel selects the input.
    const auto format = watchUsable(output) ? output : input;
    const std::string device =
        logLine("device %d Hz %d ch, node %d Hz %d ch", static_cast<int>(input.sampleRate),
                static_cast<int>(input.channelCount), static_cast<int>(output.sampleRate),
                static_cast<int>(output.channelCount));
    if (!watchUsable(format)) {
        return std::unexpected("no input format (" + device + ")");
    }
    // Tests the device format itself, because the chosen one may come from the node while the
    // device reports no channels.
    if (watchUsable(input)) {
        MeetingEndOffer::shared().update(static_cast<int>(input.channelCount));
    }
    // The channel is set to the new format before the tap goes in, so the first buffer already
    // meets the matching converter.
    if (!micChannel_->replaceSource(format)) {
        return std::unexpected("no converter for the input (" + device + ")");
    }
    // A refused tap arrives as an exception. It becomes an ordinary error here, so that
    // restartAttempt can back off and try again.
    try {
        installMicrophoneTap(format);
    } catch (const platform::ObjectException& exception) {
        engine_->removeTap(0);
        return std::unexpected("tap refused: " + exception.reason() + " (" + device + ")");
    }
    if (auto started = engine_->start(); !started) {
        engine_->removeTap(0);
        return std::unexpected("engine start " + std::to_string(started.error().code) + " (" + device + ")");
    }
    return "input " + watchFormatText(format) + " (" + device + ")";
}

void MeetingCapture::tellTapFormat(const platform::AudioFormat& format, bool followed) {
    if (followed) {
        Log::write("meeting/mic: the tap delivers " + watchFormatText(format) +
                   ", not the format asked for - the channel follows it");
    } else {
        Log::write("⚠ meeting/mic: the tap delivers " + watchFormatText(format) +
                   " and no converter can be made for it");
    }
}

} // namespace marlet
