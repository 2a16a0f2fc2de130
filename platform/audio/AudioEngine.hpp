#pragma once

#include "platform/audio/AudioEngineScript.hpp"
#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFormat.hpp"
#include "platform/audio/PCMBuffer.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace marlet::platform {

class Audio;
class CaptureFeed;
class DispatchQueue;
class WorkItem;

// An exception of the platform's object runtime, raised by calls that do not answer with an error.
class ObjectException : public std::runtime_error {
public:
    ObjectException(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

// When a buffer was captured: the host time (uptime seconds), which may be marked invalid.
struct AudioTime {
    double hostSeconds = 0;
    bool hostTimeValid = true;
};

// An audio engine over the default input: the input node reports the microphone's current format
// and a tap on bus 0 receives what it hears as float buffers, paced by the clock. When the input
// changes format or the default input moves, observers hear of it on their queue; a move stops the
// engine, as the system's engine stops when its device goes.
class AudioEngine : public std::enable_shared_from_this<AudioEngine> {
public:
    using TapBlock = std::function<void(const PCMBuffer& buffer, AudioTime when)>;
    using Observer = std::function<void()>;

    static std::shared_ptr<AudioEngine> make();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The input node.
    AudioFormat inputFormat(std::uint32_t bus) const;
    AudioFormat outputFormat(std::uint32_t bus) const { return inputFormat(bus); }
    std::expected<void, AudioError> setVoiceProcessingEnabled(bool enabled);
    bool isVoiceProcessingEnabled() const;
    // Raises `ObjectException` when a tap is already installed on the bus, or when scripted.
    void installTap(std::uint32_t bus, std::uint32_t bufferSize, const AudioFormat& format, TapBlock block);
    void removeTap(std::uint32_t bus);

    // Raises `ObjectException` when scripted.
    void prepare();
    std::expected<void, AudioError> start();
    void stop();
    void reset();
    bool isRunning() const;

    // The configuration-change notification; the observer runs on `queue`.
    std::uint64_t addConfigurationObserver(DispatchQueue& queue, Observer observer);
    void removeConfigurationObserver(std::uint64_t token);

private:
    explicit AudioEngine(Audio& audio);
    void scheduleTick(double at);
    void tick();
    void notifyChange();
    void stopLocked();

    struct Watcher {
        std::uint64_t token;
        DispatchQueue* queue;
        Observer observer;
    };

    Audio& audio_;
    mutable std::recursive_mutex mutex_;
    bool voiceProcessing_ = false;
    TapBlock tap_;
    std::unique_ptr<CaptureFeed> feed_;
    std::string feedUID_; // the microphone the feed hears
    std::shared_ptr<WorkItem> pendingTick_;
    std::optional<std::uint64_t> inputListener_;
    std::optional<AudioFormat> lastFormat_;
    std::vector<Watcher> watchers_;
    std::uint64_t nextToken_ = 1;
};

} // namespace marlet::platform
