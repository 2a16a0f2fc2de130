/*
 * Writes a meeting's samples to disk as they arrive and gathers level figures on the way. A new
 * file starts with a header for zero frames; each chunk is counted, turned into bytes and
 * appended, and the header is renewed from the frame count. Samples go in at the descriptor's own
 * offset while the header goes to offset 0, so a header rewrite has to leave the offset at the end
 * of the data. A failed write is final: later samples still enter the figures but not the file.
 */
#include "meetings/capture/MeetingWAV.hpp"

#include "common/Log.hpp"
#include "platform/audio/WaveHeader.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/runtime/Clock.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace marlet {

namespace {

// Whole chunks or none: a full disk leaves the file at its last whole chunk, which the header counts.
std::expected<void, std::string> writeAllBytes(int fd, std::string_view bytes) {
    if (const int code = platform::OwnFile::writeWholeDescriptor(fd, bytes.data(), bytes.size()); code != 0) {
        return std::unexpected(std::generic_category().message(code));
    }
    return {};
}

// A failed exchange reloads `seen`, so the loop ends with the value stored or with a peak at least
// as high. This holds even when takeRunningPeak sets the peak to zero from another thread in
// between.
void raiseWavPeak(std::atomic<float>& peak, float value) {
    float seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

} // namespace

std::string MeetingWAV::header(int sampleRate, int channels, std::int64_t frames) {
    // Two bytes a sample: 16000 frames of 2 channels make 64000 data bytes.
    auto dataBytes =
        static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(std::max(channels, 0)) * 2;
    return platform::WaveHeader::canonical(sampleRate, static_cast<std::uint32_t>(channels),
                                           static_cast<std::uint32_t>(dataBytes));
}

std::expected<std::unique_ptr<MeetingWAV>, MeetingWAV::Error>
MeetingWAV::create(const std::filesystem::path& url, int sampleRate, int channels) {
    // Emptied only once it is known to be a file of this user alone: a link or a second name at the
    // path would carry the header into, and cut, a file of the person's.
    auto file =
        platform::OwnFile::open(url, platform::OwnFile::replaceContents, platform::Files::privateFileMode);
    if (!file) {
        return std::unexpected(
            Error{"MeetingWAV", 1,
                  "cannot open for writing: " + url.string() + " (" + file.error().reason() + ")"});
    }
    // The descriptor leaves its owner here, so the failing path below has to close it by hand.
    const int fd = file->release();
    if (auto wrote = writeAllBytes(fd, header(sampleRate, channels, 0)); !wrote) {
        ::close(fd);
        return std::unexpected(Error{"MeetingWAV", 2, wrote.error()});
    }
    return std::unique_ptr<MeetingWAV>(new MeetingWAV(url, fd, sampleRate, channels));
}

// At 16000 Hz a block is 16000 * 100 / 1000 = 1600 samples. The header time starts at minus
// infinity, so the first chunk written already renews the header.
MeetingWAV::MeetingWAV(std::filesystem::path url, int fd, int sampleRate, int channels)
    : url_(std::move(url)), fd_(fd), sampleRate_(sampleRate), channels_(channels),
      blockLength_(static_cast<std::int64_t>(sampleRate) * envelopeMilliseconds / 1000),
      headerWrittenAt_(-std::numeric_limits<double>::infinity()) {}

MeetingWAV::~MeetingWAV() {
    close();
}

// Works on locals and publishes once per chunk. The sum and count of an unfinished block stay in
// the members, so chunk sizes do not move block borders: with blocks of 1600, two chunks of 1000
// give one value and leave 400 samples for the next.
void MeetingWAV::count(std::span<const std::int16_t> samples) {
    std::int64_t clipped = 0;
    float peak = 0;
    std::vector<float> blocks;
    for (std::int16_t sample : samples) {
        int magnitude = std::abs(static_cast<int>(sample));
        // Both ends of the range count as clipped: 32767, and -32768 with its magnitude of 32768.
        clipped += magnitude >= 32767 ? 1 : 0;
        float fraction = static_cast<float>(magnitude) / 32768.0f;
        peak = std::max(peak, fraction);
        double level = static_cast<double>(sample) / 32768.0;
        blockSum_ += level * level;
        if (++blockCount_ >= blockLength_ && blockLength_ > 0) {
            blocks.push_back(static_cast<float>(std::sqrt(blockSum_ / static_cast<double>(blockCount_))));
            blockSum_ = 0;
            blockCount_ = 0;
        }
    }
    clipped_.fetch_add(clipped, std::memory_order_relaxed);
    total_.fetch_add(static_cast<std::int64_t>(samples.size()), std::memory_order_relaxed);
    raiseWavPeak(runningPeak_, peak);
    raiseWavPeak(maxPeak_, peak);
    if (!blocks.empty()) {
        std::lock_guard held(envelopeLock_);
        envelope_.insert(envelope_.end(), blocks.begin(), blocks.end());
    }
}

void MeetingWAV::append(std::span<const std::int16_t> samples) {
    if (samples.empty()) {
        return;
    }
    // Counted before the checks below, so peaks and totals go on after a write failure or a close.
    count(samples);
    if (failed() || fd_ < 0) {
        return;
    }
    bytes_.resize(samples.size() * 2);
    // Low byte first, whatever the host's byte order: -2 is 0xFFFE and is stored as FE FF.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        auto value = static_cast<std::uint16_t>(samples[i]);
        bytes_[2 * i] = static_cast<char>(value & 0xff);
        bytes_[2 * i + 1] = static_cast<char>(value >> 8);
    }
    auto wrote = writeChunk_ ? writeChunk_(bytes_, fd_) : writeAllBytes(fd_, bytes_);
    if (!wrote) {
        // Set before the header is written, because writeHeader cuts the file back only when it
        // sees the failure.
        failed_.store(true, std::memory_order_relaxed);
        writeHeader();
        Log::write("meeting: writing " + url_.filename().string() + " failed at " + std::to_string(frames()) +
                   " frames - " + wrote.error());
        if (onWriteFailure_) {
            onWriteFailure_();
        }
        return;
    }
    // Raised only after the write succeeded, so the header never counts a chunk that failed. 960
    // samples of 2 channels are 480 frames.
    frames_.fetch_add(static_cast<std::int64_t>(samples.size()) / std::max(channels_, 1),
                      std::memory_order_relaxed);
    if (platform::Clock::active().uptime() - headerWrittenAt_ >= headerInterval) {
        writeHeader();
    }
}

void MeetingWAV::writeHeader() {
    if (fd_ < 0) {
        return;
    }
    off_t position = 0;
    if (failed()) {
        // Cuts off what a partial write left behind: with 100 mono frames counted the file ends at
        // 44 + 200 = 244 bytes.
        position = static_cast<off_t>(expectedBytes());
        (void)::ftruncate(fd_, position);
    } else {
        position = std::max<off_t>(::lseek(fd_, 0, SEEK_CUR), 0);
    }
    std::string bytes = header(sampleRate_, channels_, frames());
    (void)::pwrite(fd_, bytes.data(), bytes.size(), 0);
    (void)::lseek(fd_, position, SEEK_SET);
    headerWrittenAt_ = platform::Clock::active().uptime();
}

void MeetingWAV::close() {
    if (fd_ < 0) {
        return;
    }
    writeHeader();
    ::close(fd_);
    // Makes a second close, such as the destructor's, do nothing.
    fd_ = -1;
}

std::vector<float> MeetingWAV::envelope() const {
    std::lock_guard held(envelopeLock_);
    return envelope_;
}

double MeetingWAV::duration() const {
    return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0;
}

std::int64_t MeetingWAV::expectedBytes() const {
    return headerBytes + frames() * channels_ * 2;
}

double MeetingWAV::clippedFraction() const {
    auto all = total();
    return all == 0 ? 0 : static_cast<double>(clipped()) / static_cast<double>(all);
}

} // namespace marlet
