/*
 * Runs capture as a chain of timed work items: start() builds a feed for the default input and
 * schedules a tick, a tick lets the feed hand its due samples to the tap, and the feed's answer
 * sets the next tick or ends the run. The feed, tap, watchers and pending tick are guarded by one
 * recursive mutex, so a tap called inside tick() can still ask isRunning() on the same thread.
 * stopLocked() and notifyChange() expect that mutex to be held.
 */
#include "platform/audio/AudioEngine.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioPropertyAddress.hpp"
#include "platform/audio/CaptureFeed.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet::platform {
namespace {

// The format the default input's playback has reached by now.
AudioFormat currentInputFormat(Audio& audio) {
    const auto uid = audio.objects().defaultInputUID();
    if (!uid) {
        return {};
    }
    const auto playback = audio.playback(*uid);
    AudioFormat format = playback->source.format();
    const double now = Clock::active().uptime();
    for (const auto& event : playback->source.events()) {
        // Event times are relative to the playback's start, and stopping at the first future one
        // relies on their being in time order. With a start of 10 and an event at 2, the change
        // counts from uptime 12.
        if (playback->start + event.at > now) {
            break;
        }
        if (event.kind == MicrophoneSource::Event::Kind::changesFormat && event.format.isValid()) {
            format = event.format;
        }
    }
    // Only the rate and channel count carry over from the source's format.
    return AudioFormat::standard(format.sampleRate, format.channelCount);
}

} // namespace

std::shared_ptr<AudioEngine> AudioEngine::make() {
    return std::shared_ptr<AudioEngine>(new AudioEngine(Audio::current()));
}

AudioEngine::AudioEngine(Audio& audio) : audio_(audio) {}

AudioEngine::~AudioEngine() {
    std::lock_guard lock(mutex_);
    stopLocked();
}

AudioFormat AudioEngine::inputFormat(std::uint32_t) const {
    if (auto scripted = audio_.engineScript().inputFormat) {
        return *scripted;
    }
    return currentInputFormat(audio_);
}

std::expected<void, AudioError> AudioEngine::setVoiceProcessingEnabled(bool enabled) {
    // A scripted error blocks switching on only; switching off still succeeds.
    if (auto error = audio_.engineScript().voiceProcessingError; error && enabled) {
        return std::unexpected(*error);
    }
    std::lock_guard lock(mutex_);
    voiceProcessing_ = enabled;
    return {};
}

bool AudioEngine::isVoiceProcessingEnabled() const {
    std::lock_guard lock(mutex_);
    return voiceProcessing_;
}

void AudioEngine::installTap(std::uint32_t, std::uint32_t, const AudioFormat&, TapBlock block) {
    if (auto raises = audio_.engineScript().installTapRaises) {
        throw ObjectException(*raises, "the tap could not be installed");
    }
    std::lock_guard lock(mutex_);
    // The bus number is ignored, so the engine has a single tap slot, and removeTap() must empty
    // it before another tap fits.
    if (tap_) {
        throw ObjectException("com.apple.coreaudio.avfaudio",
                              "required condition is false: nullptr == Tap()");
    }
    tap_ = std::move(block);
}

void AudioEngine::removeTap(std::uint32_t) {
    std::lock_guard lock(mutex_);
    tap_ = nullptr;
}

void AudioEngine::prepare() {
    if (auto raises = audio_.engineScript().prepareRaises) {
        throw ObjectException(*raises, "the engine could not be prepared");
    }
}

std::expected<void, AudioError> AudioEngine::start() {
    if (auto error = audio_.engineScript().startError) {
        return std::unexpected(*error);
    }
    std::lock_guard lock(mutex_);
    // Starting a running engine succeeds without building a second feed or listener.
    if (feed_) {
        return {};
    }
    const auto uid = audio_.objects().defaultInputUID();
    const auto object = uid ? audio_.objects().deviceID(*uid) : std::nullopt;
    if (!uid || !object) {
        return std::unexpected(AudioError{"com.apple.coreaudio.avfaudio", -10868, "no input device"});
    }
    const double now = Clock::active().uptime();
    feed_ = std::make_unique<CaptureFeed>(audio_, *uid, *object, now);
    feedUID_ = *uid;
    // Forgetting the previous run's format keeps the first buffer of this run from being reported
    // as a change.
    lastFormat_.reset();
    auto listener = audio_.objects().addPropertyListener(
        AudioObject::system, {AudioSelector::defaultInputDevice, AudioScope::global, 0}, audio_.deviceQueue(),
        [weak = weak_from_this()](AudioObjectID, const auto&) {
            if (auto engine = weak.lock()) {
                std::lock_guard lock(engine->mutex_);
                engine->stopLocked();
                engine->notifyChange();
            }
        });
    if (listener) {
        inputListener_ = *listener;
    }
    scheduleTick(now);
    return {};
}

// The caller holds the mutex. Each part is checked before it is undone, so stopping twice does no
// harm; the tap and the observers stay for the next start.
void AudioEngine::stopLocked() {
    feed_.reset();
    if (pendingTick_) {
        pendingTick_->cancel();
        pendingTick_.reset();
    }
    if (inputListener_) {
        audio_.objects().removePropertyListener(*inputListener_);
        inputListener_.reset();
    }
}

void AudioEngine::stop() {
    std::lock_guard lock(mutex_);
    stopLocked();
}

void AudioEngine::reset() {
    std::lock_guard lock(mutex_);
    lastFormat_.reset();
}

bool AudioEngine::isRunning() const {
    std::lock_guard lock(mutex_);
    return feed_ != nullptr;
}

std::uint64_t AudioEngine::addConfigurationObserver(DispatchQueue& queue, Observer observer) {
    std::lock_guard lock(mutex_);
    watchers_.push_back({nextToken_, &queue, std::move(observer)});
    // The increment takes effect after the return value is read, so the caller gets the same token
    // that was just stored.
    return nextToken_++;
}

void AudioEngine::removeConfigurationObserver(std::uint64_t token) {
    std::lock_guard lock(mutex_);
    std::erase_if(watchers_, [&](const Watcher& w) { return w.token == token; });
}

// Observers are queued, not called here, so they do not run inside the engine's own call.
void AudioEngine::notifyChange() {
    for (const auto& watcher : watchers_) {
        watcher.queue->async(watcher.observer);
    }
}

void AudioEngine::scheduleTick(double at) {
    pendingTick_ = WorkItem::make([weak = weak_from_this()] {
        if (auto engine = weak.lock()) {
            engine->tick();
        }
    });
    // A time already past gives no delay: for 5.0 asked at uptime 5.2, the difference of -0.2
    // becomes 0.
    audio_.deviceQueue().asyncAfter(std::max(0.0, at - Clock::active().uptime()), pendingTick_);
}

void AudioEngine::tick() {
    std::lock_guard lock(mutex_);
    // A tick that was waiting for the mutex while the engine stopped finds no feed and ends the
    // chain here.
    if (!feed_) {
        return;
    }
    // One copy of the script serves the whole tick, so its buffers all follow the same settings.
    const AudioEngineScript script = audio_.engineScript();
    const auto next = feed_->run(Clock::active().uptime(), [&](const SampleBuffer& sample) {
        const auto& described = sample.formatDescription();
        if (!described || sample.numSamples() <= 0) {
            return;
        }
        const auto frames = static_cast<std::uint32_t>(sample.numSamples());
        auto native = PCMBuffer::make(*described, frames);
        if (!native || sample.copyPCMData(0, frames, *native) != SampleBuffer::CopyStatus::noError) {
            return;
        }
        native->setFrameLength(frames);
        AudioFormat format = *described;
        format.interleaved = script.interleaved;
        // Observers are queued before the tap gets the first buffer in the new format. An empty
        // last format, as after start() or reset(), reports nothing.
        if (lastFormat_ && !(*lastFormat_ == format)) {
            notifyChange();
        }
        lastFormat_ = format;
        std::optional<PCMBuffer> laidOut;
        // With one channel both layouts hold the same sequence, so only several channels need
        // rearranging.
        if (format.interleaved && format.channelCount > 1) {
            std::vector<float> interleaved(std::size_t{frames} * format.channelCount);
            for (std::uint32_t f = 0; f < frames; ++f) {
                for (std::uint32_t c = 0; c < format.channelCount; ++c) {
                    // Samples of one frame lie side by side: with two channels, frame 3 of channel
                    // 1 goes to index 3 * 2 + 1 = 7.
                    interleaved[std::size_t{f} * format.channelCount + c] = native->sample(c, f);
                }
            }
            laidOut = PCMBuffer::make(format, frames);
            laidOut->assign(interleaved.data(), frames);
        }
        const PCMBuffer& buffer = laidOut ? *laidOut : *native;
        const double end = Clock::active().uptime();
        // The buffer is taken to end now, so its time is that of its first frame: 480 frames at
        // 48000 Hz ending at 10.00 start at 9.99.
        const AudioTime when{end - static_cast<double>(frames) / format.sampleRate, !script.invalidHostTime};
        if (tap_ && !script.silentTap) {
            tap_(buffer, when);
            audio_.countTapped(feedUID_, frames);
        }
    });
    if (next) {
        scheduleTick(*next);
    } else {
        // The feed has nothing more to deliver, so the engine counts as not running from here on.
        feed_.reset();
    }
}

} // namespace marlet::platform
