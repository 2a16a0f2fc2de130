#pragma once

#include "meetings/capture/FloatRing.hpp"
#include "meetings/capture/MeetingRunLevel.hpp"
#include "meetings/capture/MeetingWAV.hpp"
#include "platform/audio/AudioConverter.hpp"
#include "platform/audio/AudioFormat.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// One audio source of a meeting turned into one growing 16 kHz mono file: the audio thread hands
// float samples with their host time to a ring; every 0.5 s the channel's queue drains it, evens
// the level across source changes, converts and appends. A chunk of another format than the
// source's starts a source of its own format; each source's first block is placed on the file's
// host-time timeline, a gap before it filled with silence; each source run leaves a record.
class MeetingChannel : public std::enable_shared_from_this<MeetingChannel> {
public:
    static constexpr double outputRate = 16000;
    static constexpr double drainInterval = 0.5;
    static constexpr std::uint32_t mixAbove = 2;
    static constexpr std::int64_t gapPiece = 16000;
    static constexpr std::uint32_t outputRoom = 1024;
    static constexpr double overloadSeconds = 10;
    static constexpr double overloadShare = 0.005;

    struct Error {
        std::string domain = "MeetingChannel";
        int code = 1;
        std::string description;
    };

    // One source run, as the recorder summarises it.
    struct Part {
        int rate = 0;
        std::uint32_t channels = 0;
        bool mixed = false;
        std::int64_t startFrame = 0;
        std::int64_t endFrame = 0;
        std::vector<float> rawPeaks;
        float writtenPeak = 0;
        std::optional<float> floorDB;
        float gainDB = 0;
        bool gainLimited = false;
        bool operator==(const Part&) const = default;
    };

    static std::expected<std::shared_ptr<MeetingChannel>, Error>
    create(std::string name, const std::filesystem::path& url, const platform::AudioFormat& format);
    ~MeetingChannel();

    // What became of a chunk: it went to the current source, it started a source of its format,
    // or no converter takes its format and it was dropped (counted in `mismatched`).
    enum class Fed { kept, startedSource, refused };

    void startTimer();
    // Audio thread: `frames` interleaved frames of `format`'s channels, the first at `hostTime`.
    Fed feed(const float* samples, std::uint32_t frames, const platform::AudioFormat& format,
             double hostTime);
    // The current source's frames.
    std::int64_t received() const;
    std::int64_t mismatched() const;
    // Drains the old source, closes its record and goes on with a new one.
    std::expected<void, Error> replaceSource(const platform::AudioFormat& format);
    // The file's length in seconds.
    double stop();
    void setOriginIfUnset(double hostTime);

    std::optional<double> originHost();
    std::vector<Part> closed();
    std::int64_t paddedFrames();
    float rawPeak() const { return rawPeak_.load(std::memory_order_relaxed); }
    const std::string& name() const { return name_; }
    MeetingWAV& writer() { return *writer_; }
    void setOnGap(std::function<void(std::int64_t filled, std::int64_t fileFrames)> onGap);
    void setOnWriteFailure(std::function<void()> handler) { writer_->setOnWriteFailure(std::move(handler)); }
    // The default input device's volume × 100; -1 when it cannot be read.
    static double inputVolumePercent();

private:
    struct Source;

    MeetingChannel(std::string name, std::unique_ptr<MeetingWAV> writer, std::shared_ptr<Source> source);
    static std::expected<std::shared_ptr<Source>, Error> makeSource(const platform::AudioFormat& format);
    // The source a chunk of `format` goes to, its frames counted: the current one, else a new one
    // of that format, which ends the current one; none when no converter takes the format.
    std::shared_ptr<Source> admit(const platform::AudioFormat& format, std::uint32_t frames, double hostTime,
                                  bool& started);
    // Under the lock.
    void adopt(std::shared_ptr<Source> source);
    std::shared_ptr<Source> currentSource() const;
    // Drains the sources that ended, oldest first, then the current one.
    void drain();
    void drain(Source& source);
    // Lets out what the source's resampler holds and closes its record; the first source that
    // heard anything gives the baseline of every later one.
    void end(Source& source);
    void anchor(Source& source);
    void convert(Source& source, std::int64_t frames);
    void finish(Source& source);
    // Converts what `input` gives into an output of `room` frames and appends it.
    void write(Source& source, std::uint32_t room, const platform::AudioConverter::InputBlock& input);
    void closeRecord(Source& source);
    void checkOverload();

    std::string name_;
    std::unique_ptr<MeetingWAV> writer_;
    platform::AudioFormat outputFormat_;
    platform::DispatchQueue queue_;
    std::shared_ptr<platform::DispatchTimer> timer_;
    mutable std::mutex lock_; // the source references, the sources' firstHost and received, and mismatched
    std::shared_ptr<Source> source_;
    std::vector<std::shared_ptr<Source>> ended_; // not yet drained to their end
    std::int64_t mismatched_ = 0;
    // On the queue:
    std::optional<double> originHost_;
    std::vector<Part> closed_;
    std::optional<float> baseline_;
    bool firstRunOver_ = false;
    std::int64_t paddedFrames_ = 0;
    std::function<void(std::int64_t, std::int64_t)> onGap_;
    bool clipWarned_ = false;
    std::vector<float> drained_;
    std::vector<std::int16_t> zeros_;
    std::atomic<float> rawPeak_ = 0;
};

} // namespace marlet
