/*
 * Measures how loud a channel recording is and finds the stretches that hold speech. levels reads
 * the samples after the header block by block and turns each whole frame into one RMS value;
 * speechShare and regions work on that list alone and never touch the file. A position in the list
 * stands for a time, frame k starting at k * frameSeconds. Both turn decibels into a linear
 * threshold, and a frame is loud only when strictly above it.
 */
#include "meetings/windows/MeetingSpeech.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace marlet::MeetingSpeech {

namespace {

// Frames read at once: a few hundred kilobytes, however long the channel.
constexpr std::size_t framesPerRead = 64;

class SpeechFileReader {
public:
    // O_NONBLOCK keeps the open from hanging when the path names a FIFO without a writer.
    explicit SpeechFileReader(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~SpeechFileReader() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    SpeechFileReader(const SpeechFileReader&) = delete;
    SpeechFileReader& operator=(const SpeechFileReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Up to `size` bytes from `offset`; fewer only at the end of the file, or none on an error.
    std::size_t read(char* into, std::size_t size, off_t offset) const {
        std::size_t got = 0;
        while (got < size) {
            ssize_t n = ::pread(fd_, into + got, size - got, offset + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero is the end of the file, a negative value an error; both return the bytes
            // gathered so far, and levels takes a short count as the last block.
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

private:
    int fd_;
};

} // namespace

std::vector<double> levels(const std::filesystem::path& file) {
    SpeechFileReader reader(file);
    if (!reader.isOpen()) {
        return {};
    }
    constexpr std::size_t frameBytes = static_cast<std::size_t>(frameSamples) * 2;
    std::vector<char> block(frameBytes * framesPerRead);
    std::vector<double> result;
    off_t offset = headerBytes;
    while (true) {
        std::size_t got = reader.read(block.data(), block.size(), offset);
        std::size_t frames = got / frameBytes;
        for (std::size_t f = 0; f < frames; ++f) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(block.data() + f * frameBytes);
            double sum = 0;
            for (int i = 0; i < frameSamples; ++i) {
                // The low byte comes first; unsigned bytes avoid sign extension, so 0x00 0x80
                // becomes 0x8000 and then -32768.
                auto sample = static_cast<std::int16_t>(
                    static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
                double value = sample;
                sum += value * value;
            }
            result.push_back(std::sqrt(sum / frameSamples) * (1.0 / 32768.0));
        }
        // A file that ends exactly on a block boundary takes one more read, which yields no bytes
        // and returns here.
        if (got < block.size()) {
            return result;
        }
        offset += static_cast<off_t>(got);
    }
}

double speechShare(const std::vector<double>& levels, double thresholdDB) {
    if (levels.empty()) {
        return 0;
    }
    double threshold = std::pow(10.0, thresholdDB / 20);
    std::size_t loud = 0;
    for (double level : levels) {
        loud += level > threshold ? 1 : 0;
    }
    return static_cast<double>(loud) / static_cast<double>(levels.size());
}

std::vector<Region> regions(const std::vector<double>& levels, double thresholdDB, double quietSeconds,
                            double padSeconds) {
    if (levels.empty()) {
        return {};
    }
    double threshold = std::pow(10.0, thresholdDB / 20);
    // Quiet frames allowed in a row inside a region: 2.0 s / 0.1 s = 20, so the 21st closes it.
    auto tolerated = static_cast<std::int64_t>(quietSeconds / frameSeconds);
    double total = static_cast<double>(levels.size()) * frameSeconds;
    std::vector<Region> raw;
    std::int64_t start = -1;
    std::int64_t quiet = 0;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(levels.size()); ++k) {
        bool loud = levels[static_cast<std::size_t>(k)] > threshold;
        if (start < 0) {
            if (loud) {
                start = k;
                quiet = 0;
            }
            continue;
        }
        quiet = loud ? 0 : quiet + 1;
        if (quiet > tolerated) {
            // k - quiet is the last loud frame, and the region ends where that frame starts. A
            // single loud frame 10 closes at k = 31 with quiet = 21, giving 1.0 to 1.0; only the
            // padding below gives it a length.
            raw.push_back(Region{static_cast<double>(start) * frameSeconds,
                                 static_cast<double>(k - quiet) * frameSeconds});
            start = -1;
        }
    }
    // A region still open when the levels run out reaches to the very end, trailing quiet
    // included.
    if (start >= 0) {
        raw.push_back(Region{static_cast<double>(start) * frameSeconds, total});
    }
    std::vector<Region> merged;
    for (const auto& region : raw) {
        double paddedStart = std::max(region.start - padSeconds, 0.0);
        double paddedEnd = region.end + padSeconds >= total ? total : region.end + padSeconds;
        // The raw regions are in time order, so comparing with the last merged one is enough.
        if (!merged.empty() && paddedStart <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, paddedEnd);
        } else {
            merged.push_back(Region{paddedStart, paddedEnd});
        }
    }
    return merged;
}

} // namespace marlet::MeetingSpeech
