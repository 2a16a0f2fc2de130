/*
 * Turns the bytes of a WAV file into speaking time: one peak per frame, then a threshold drawn
 * from the spread of those peaks, then runs of frames above it, whose lengths and short gaps are
 * added up. Each step works on the result of the one before and shares no state with it, so the
 * steps can also be called on their own. Unusable bytes end the chain with no value; a recording
 * without a long enough loud run passes through as an empty list and has no speaking time either.
 */
#include "audio/SpeechLevels.hpp"
#include "platform/foundation/LittleEndian.hpp"

#include <algorithm>
#include <cstdlib>

namespace marlet {
namespace {

// The RIFF header, a 16-byte format chunk and the data header take 12 + 24 + 8 = 44 bytes, so
// anything shorter than 45 has no sample byte.
constexpr std::uint64_t minimumFileBytes = 45;

using platform::le16;
using platform::le32;

// Does no bounds check: the caller must know that the whole ID lies within the bytes.
bool isID(std::span<const unsigned char> bytes, std::uint64_t at, std::string_view id) {
    return std::equal(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

struct Format {
    std::uint64_t tag = 0;
    std::uint64_t channels = 0;
    std::uint64_t rate = 0;
    std::uint64_t bits = 0;
};

int peakOf(const unsigned char* samples, std::uint64_t count) {
    int peak = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // The cast restores the sign: 0xFFFF is -1 here, not 65535.
        const auto sample = static_cast<std::int16_t>(le16(samples + 2 * i));
        // Widened to int first, so that -32768 gives 32768, which 16 bits cannot hold.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

} // namespace

std::optional<std::vector<int>> SpeechLevels::framePeaks(std::span<const unsigned char> bytes) {
    const std::uint64_t length = bytes.size();
    if (length < minimumFileBytes || !isID(bytes, 0, "RIFF") || !isID(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    Format format;
    std::uint64_t offset = 12;
    for (;;) {
        if (offset + 8 > length) {
            return std::nullopt;
        }
        // Held in 64 bits, so adding a size near 4 GiB to the offset moves past the end and stops
        // the loop instead of wrapping around.
        const std::uint64_t size = le32(bytes.data() + offset + 4);
        // A format chunk that is too short is skipped like an unknown one; the zeros left in
        // `format` are then refused below.
        if (isID(bytes, offset, "fmt ") && size >= 16 && offset + 24 <= length) {
            const unsigned char* payload = bytes.data() + offset + 8;
            format = Format{le16(payload), le16(payload + 2), le32(payload + 4), le16(payload + 14)};
        } else if (isID(bytes, offset, "data")) {
            break;
        }
        // Chunks start at even offsets: a size of 3 advances 8 + 3 + 1 = 12 bytes.
        offset += 8 + size + (size & 1);
    }
    // A rate below 50 would make a frame zero samples long and the division below would be by
    // zero.
    if (format.tag != 1 || format.bits != 16 || format.channels < 1 || format.rate < 50) {
        return std::nullopt;
    }
    const std::uint64_t start = offset + 8;
    // A declared size beyond the file is cut to the bytes present.
    const std::uint64_t end = std::min(length, start + le32(bytes.data() + offset + 4));
    if (end <= start) {
        return std::nullopt;
    }
    // Channels are interleaved and share one peak. Stereo at 44100 Hz gives 882 * 2 = 1764
    // samples; 11025 Hz rounds down to 220 per channel.
    const std::uint64_t samplesPerFrame = format.rate / 50 * format.channels;
    const std::uint64_t frames = (end - start) / 2 / samplesPerFrame;
    if (frames == 0) {
        return std::nullopt;
    }
    std::vector<int> peaks;
    peaks.reserve(frames);
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        peaks.push_back(peakOf(bytes.data() + start + frame * samplesPerFrame * 2, samplesPerFrame));
    }
    return peaks;
}

std::optional<std::vector<int>> SpeechLevels::measureWAV(std::string_view bytes) {
    return framePeaks(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::vector<SpeechLevels::Region> SpeechLevels::speechRegions(const std::vector<int>& peaks) {
    const std::size_t n = peaks.size();
    if (n == 0) {
        return {};
    }
    std::vector<int> sorted = peaks;
    std::ranges::sort(sorted);
    const int p10 = sorted[n / 10];
    const int p95 = sorted[(n - 1) * 95 / 100];
    // With p10 = 100 and p95 = 4000 this is min(1000, 300) = 300. A very quiet floor, say p10 = 5,
    // gives 15 and is raised to 30.
    int threshold = std::min(p95 / peakDivisor, noiseMultiplier * p10);
    if (threshold <= minimumThreshold) {
        threshold = minimumThreshold;
    }
    return runs(peaks, threshold, minimumRunFrames);
}

std::vector<SpeechLevels::Region> SpeechLevels::runs(const std::vector<int>& peaks, int threshold, int minimumFrames) {
    std::vector<Region> regions;
    const auto count = static_cast<std::int64_t>(peaks.size());
    std::int64_t start = -1; // the first loud frame of the current run, -1 between runs
    // Goes one step past the last frame, which counts as quiet, so that a run reaching the end is
    // closed too.
    for (std::int64_t frame = 0; frame <= count; ++frame) {
        const bool loud = frame < count && peaks[static_cast<std::size_t>(frame)] > threshold;
        if (loud && start < 0) {
            start = frame;
        } else if (!loud && start >= 0) {
            if (frame - start >= minimumFrames) {
                regions.push_back(Region{start, frame});
            }
            start = -1;
        }
    }
    return regions;
}

double SpeechLevels::countedPauseSeconds(double gap) {
    // A NaN fails both comparisons and adds 0, as a negative gap does.
    return gap >= 0 && gap < countedPauseLimit ? gap : 0;
}

std::optional<double> SpeechLevels::speechSeconds(const std::vector<Region>& regions) {
    if (regions.empty()) {
        return std::nullopt;
    }
    double seconds = 0;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // Regions [0, 50) and [100, 150) give 1 + 1 seconds of speech and a pause of 1, so 3; with
        // a gap of 300 frames, 6 seconds, they give 2.
        seconds += static_cast<double>(regions[i].end - regions[i].start) * frameSeconds;
        if (i > 0) {
            seconds += countedPauseSeconds(static_cast<double>(regions[i].start - regions[i - 1].end) *
                                           frameSeconds);
        }
    }
    return seconds;
}

std::optional<double> SpeechLevels::speechSeconds(std::string_view wavBytes) {
    auto peaks = measureWAV(wavBytes);
    return peaks ? speechSeconds(speechRegions(*peaks)) : std::nullopt;
}

} // namespace marlet
