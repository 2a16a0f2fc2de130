#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// One growing 16-bit PCM WAV file of a meeting: samples are appended as they come and the 44-byte
// header is rewritten about every 2 s, so a file read while it grows, or left by a crash, is valid
// up to its last header. It keeps the figures the recorder reports: peaks, clipping and a 100 ms
// level envelope. Used from one serial queue; the figures may be read from any thread.
class MeetingWAV {
public:
    static constexpr int envelopeMilliseconds = 100;
    static constexpr double headerInterval = 2.0;
    static constexpr std::int64_t headerBytes = 44;

    struct Error {
        std::string domain = "MeetingWAV";
        int code = 0;
        std::string description;
    };
    // Writes one chunk of sample bytes to the open file instead of the writer; a failure is
    // reported with its description.
    using WriteChunk = std::function<std::expected<void, std::string>(std::string_view bytes, int fd)>;

    // Creates (or empties) the file with mode 0600 and writes the header of an empty file.
    static std::expected<std::unique_ptr<MeetingWAV>, Error> create(const std::filesystem::path& url,
                                                                    int sampleRate, int channels);
    ~MeetingWAV();
    MeetingWAV(const MeetingWAV&) = delete;
    MeetingWAV& operator=(const MeetingWAV&) = delete;

    void append(std::span<const std::int16_t> samples);
    void writeHeader();
    // Rewrites the header and closes the file; never fails.
    void close();
    float takeRunningPeak() { return runningPeak_.exchange(0, std::memory_order_relaxed); }

    static std::string header(int sampleRate, int channels, std::int64_t frames);

    const std::filesystem::path& url() const { return url_; }
    std::int64_t frames() const { return frames_.load(std::memory_order_relaxed); }
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    float maxPeak() const { return maxPeak_.load(std::memory_order_relaxed); }
    std::int64_t clipped() const { return clipped_.load(std::memory_order_relaxed); }
    std::int64_t total() const { return total_.load(std::memory_order_relaxed); }
    std::vector<float> envelope() const;
    double duration() const;
    std::int64_t expectedBytes() const;
    double clippedFraction() const;

    void setOnWriteFailure(std::function<void()> handler) { onWriteFailure_ = std::move(handler); }
    void setWriteChunk(WriteChunk writeChunk) { writeChunk_ = std::move(writeChunk); }

private:
    MeetingWAV(std::filesystem::path url, int fd, int sampleRate, int channels);
    void count(std::span<const std::int16_t> samples);

    std::filesystem::path url_;
    int fd_ = -1;
    int sampleRate_;
    int channels_;
    std::int64_t blockLength_;
    double headerWrittenAt_;
    std::function<void()> onWriteFailure_;
    WriteChunk writeChunk_;
    std::string bytes_; // reused for every chunk

    std::atomic<std::int64_t> frames_ = 0;
    std::atomic<bool> failed_ = false;
    std::atomic<float> runningPeak_ = 0;
    std::atomic<float> maxPeak_ = 0;
    std::atomic<std::int64_t> clipped_ = 0;
    std::atomic<std::int64_t> total_ = 0;
    mutable std::mutex envelopeLock_;
    std::vector<float> envelope_;
    double blockSum_ = 0;
    std::int64_t blockCount_ = 0;
};

} // namespace marlet
