/*
 * Keeps the state of a simulated audio system: what each device UID plays, the scripts that
 * captures, converters and engines follow, and which process is heard on the default output. A
 * playback is shared as const, and a change stores a new one under the mutex, so a reader's
 * pointer stays valid and unchanged after the lock is released. Departures of devices wait on the
 * device queue and check that their playback is still current before they act. The mutex is not
 * recursive, so it is released before calls into the process taps or capture sessions.
 */
#include "platform/audio/Audio.hpp"

#include <cmath>

#include "platform/audio/CaptureSession.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <utility>

namespace marlet::platform {

// The queue must be built before the object list, which is given it, so the member order in the
// header matters. The process taps come last because they receive this whole object.
Audio::Audio()
    : deviceQueue_(std::make_unique<DispatchQueue>("audio.devices", QualityOfService::userInteractive)),
      objects_(*deviceQueue_), silence_(std::make_shared<const Playback>(
                                   Playback{MicrophoneSource::silence(), Clock::active().uptime()})) {
    objects_.addDevice(AudioDeviceDescription::builtInMicrophone());
    objects_.addDevice(AudioDeviceDescription::builtInSpeakers());
    objects_.setDefaultInput(AudioDeviceDescription::builtInMicrophoneUID);
    objects_.setDefaultOutput(AudioDeviceDescription::builtInSpeakersUID);
    processTaps_ = std::make_unique<ProcessTaps>(*this);
}

Audio::~Audio() {
    // The taps were given this object, so they go first, while the queue and the audio objects
    // still exist.
    processTaps_.reset();
    // Nothing runs on the device queue any more once it is gone; then the objects can go.
    deviceQueue_.reset();
}

Audio& Audio::current() {
    return Platform::current().shared<Audio>();
}

// Schedules the departures of `next`, then makes it the current playback. Event times count from
// the playback's start: with start 10, a departure at 5 and uptime 12, the removal is due in 3
// seconds.
void Audio::replace(std::string_view uid, std::shared_ptr<const Playback> next) {
    for (const auto& event : next->source.events()) {
        // A departure already past belongs to the playback this one continues.
        const double delay = next->start + event.at - Clock::active().uptime();
        if (event.kind != MicrophoneSource::Event::Kind::leavesDeviceList || delay < 0) {
            continue;
        }
        deviceQueue_->asyncAfter(delay, [this, uid = std::string(uid), weak = std::weak_ptr(next)] {
            // The weak pointer lets a replaced playback die, and the comparison drops its
            // departure; without it, an old source could unplug a device that now plays something
            // else.
            if (auto still = weak.lock(); still && playback(uid) == still) {
                objects_.removeDevice(uid);
            }
        });
    }
    std::lock_guard lock(mutex_);
    playbacks_[std::string(uid)] = std::move(next);
}

void Audio::play(std::string_view uid, MicrophoneSource source) {
    replace(uid, std::make_shared<const Playback>(Playback{std::move(source), Clock::active().uptime()}));
}

void Audio::stopDelivering(std::string_view uid) {
    const auto current = playback(uid);
    // The shared playback is const, so a copy gets the extra event. It keeps the old start, so a
    // source started at 10 and stopped at uptime 13.5 dies at 3.5 on its own timeline.
    Playback next = *current;
    next.source.dies(Clock::active().uptime() - current->start);
    replace(uid, std::make_shared<const Playback>(std::move(next)));
}

std::shared_ptr<const Audio::Playback> Audio::playback(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    auto it = playbacks_.find(uid);
    return it == playbacks_.end() ? silence_ : it->second;
}

void Audio::setHearsOutput(std::string_view uid, std::optional<double> gainDB) {
    std::lock_guard lock(mutex_);
    if (gainDB) {
        // Decibels become an amplitude factor: -20 dB gives 0.1 and 0 dB gives 1.
        outputGains_[std::string(uid)] = static_cast<float>(std::pow(10.0, *gainDB / 20));
    } else if (auto it = outputGains_.find(uid); it != outputGains_.end()) {
        outputGains_.erase(it);
    }
}

std::int64_t Audio::tappedFrames(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    auto it = tapped_.find(uid);
    return it == tapped_.end() ? 0 : it->second;
}

void Audio::countTapped(std::string_view uid, std::int64_t frames) {
    std::lock_guard lock(mutex_);
    if (auto it = tapped_.find(uid); it != tapped_.end()) {
        it->second += frames;
    } else {
        tapped_.emplace(std::string(uid), frames);
    }
}

std::optional<float> Audio::outputGain(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    auto it = outputGains_.find(uid);
    return it == outputGains_.end() ? std::nullopt : std::optional(it->second);
}

// Outputs share the playback map with microphones. The fallback to the built-in speakers matches
// the one in playOutput and stopOutput, so all three agree on the entry.
std::shared_ptr<const Audio::Playback> Audio::outputPlayback() const {
    return playback(objects_.defaultOutputUID().value_or(AudioDeviceDescription::builtInSpeakersUID));
}

void Audio::scriptCapture(std::string_view uid, CaptureScript script) {
    std::lock_guard lock(mutex_);
    captureScripts_[std::string(uid)] = std::move(script);
}

CaptureScript Audio::captureScript(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    auto it = captureScripts_.find(uid);
    return it == captureScripts_.end() ? CaptureScript{} : it->second;
}

void Audio::scriptConverters(AudioConverter::Script script) {
    std::lock_guard lock(mutex_);
    converterScript_ = std::move(script);
}

// AudioConverter::make reads this once per converter, so converters already made keep the script
// they started with.
AudioConverter::Script Audio::converterScript() const {
    std::lock_guard lock(mutex_);
    return converterScript_;
}

void Audio::playOutput(std::int32_t pid, MicrophoneSource source) {
    const auto output = objects_.defaultOutputUID().value_or(AudioDeviceDescription::builtInSpeakersUID);
    source.changesFormat(0, AudioFormat::standard(ProcessTaps::rate, 2));
    play(output, std::move(source));
    std::optional<std::int32_t> previous;
    {
        std::lock_guard lock(mutex_);
        // The swap hands each caller its own predecessor to retire. The tap calls wait until the
        // lock is released, since a call back into this object could otherwise lock the mutex
        // twice.
        previous = std::exchange(outputPid_, pid);
    }
    // If pid 7 played and 9 starts, 7 is marked stopped before 9 is marked running. A process that
    // merely changes its source is not marked stopped in between.
    if (previous && *previous != pid) {
        processTaps_->setRunningOutput(*previous, false);
    }
    processTaps_->setRunningOutput(pid, true);
}

void Audio::stopOutput() {
    const auto output = objects_.defaultOutputUID().value_or(AudioDeviceDescription::builtInSpeakersUID);
    play(output, MicrophoneSource::silence(ProcessTaps::rate, 2));
    std::optional<std::int32_t> previous;
    {
        std::lock_guard lock(mutex_);
        // Clearing the pid leaves a second call with no process to mark as stopped.
        previous = std::exchange(outputPid_, std::nullopt);
    }
    if (previous) {
        processTaps_->setRunningOutput(*previous, false);
    }
}

std::optional<int> Audio::systemAudioPreflight() const {
    std::lock_guard lock(mutex_);
    return systemAudioPreflight_;
}

void Audio::setSystemAudioPreflight(std::optional<int> answer) {
    std::lock_guard lock(mutex_);
    systemAudioPreflight_ = answer;
}

void Audio::scriptEngines(AudioEngineScript script) {
    std::lock_guard lock(mutex_);
    engineScript_ = std::move(script);
}

AudioEngineScript Audio::engineScript() const {
    std::lock_guard lock(mutex_);
    return engineScript_;
}

void Audio::track(const std::shared_ptr<CaptureSession>& session) {
    std::lock_guard lock(mutex_);
    // The list holds weak references, so it keeps no session alive; dead entries are swept
    // whenever a session is added.
    std::erase_if(sessions_, [](const auto& s) { return s.expired(); });
    sessions_.push_back(session);
}

std::vector<std::string> Audio::runningCaptures() const {
    std::vector<std::weak_ptr<CaptureSession>> sessions;
    {
        std::lock_guard lock(mutex_);
        // The sessions are asked from a copy, outside the lock: a pointer locked below may turn
        // out to be the last one, and the session would then be destroyed in this function.
        sessions = sessions_;
    }
    std::vector<std::string> uids;
    for (const auto& weak : sessions) {
        auto session = weak.lock();
        if (session && session->isRunning()) {
            // A running session without a device UID still gets its entry, as an empty string.
            uids.push_back(session->deviceUID().value_or(""));
        }
    }
    return uids;
}

} // namespace marlet::platform
