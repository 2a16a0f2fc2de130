/*
 * Builds small WAV files in memory and checks how SpeechLevels turns them into one peak per 20 ms,
 * peaks into regions of speech, and regions into seconds. The helpers assemble the bytes piece by
 * piece, so a test can put a wrong size, format or chunk order in one place and leave the rest
 * valid. Regions are counted in frames, 50 to the second, which is how the expected numbers
 * convert to time.
 */
#include "audio/SpeechLevels.hpp"

#include "tests/support/LittleEndianBytes.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using Region = SpeechLevels::Region;

using testing::le16;
using testing::le32;

// The byte rate and block size are computed for two bytes a sample whatever `bits` says. For the
// largest rate and channel count the product wraps around, which unsigned arithmetic permits.
std::string fmt(std::uint32_t rate, std::uint32_t channels, std::uint32_t tag = 1, std::uint32_t bits = 16) {
    return "fmt " + le32(16) + le16(tag) + le16(channels) + le32(rate) + le32(rate * channels * 2) +
           le16(channels * 2) + le16(bits);
}

std::string samples(const std::vector<std::int16_t>& values) {
    std::string bytes;
    for (auto value : values) {
        // The cast keeps the two's complement bits: -800 becomes 0xFCE0 and is stored as the bytes
        // E0 FC.
        bytes += le16(static_cast<std::uint16_t>(value));
    }
    return bytes;
}

// `dataSize` overrides the declared length without touching the samples, and `between` places
// extra chunks ahead of the data chunk.
std::string wav(const std::string& format, const std::string& data,
                std::optional<std::uint32_t> dataSize = {}, const std::string& between = "") {
    const std::string chunks =
        format + between + "data" + le32(dataSize.value_or(static_cast<std::uint32_t>(data.size()))) + data;
    // The RIFF size covers the four letters of WAVE as well as the chunks.
    return "RIFF" + le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// `frames` frames of 320 samples (16 kHz mono), frame i holding the peak `peaks[i]` once.
std::string monoFrames(const std::vector<std::int16_t>& peaks) {
    std::vector<std::int16_t> values;
    for (auto peak : peaks) {
        std::vector<std::int16_t> frame(320, 0);
        // The peak sits inside the frame, so looking at the first or last sample alone would miss
        // it.
        frame[17] = peak;
        values.insert(values.end(), frame.begin(), frame.end());
    }
    return samples(values);
}

TEST(SpeechLevelsTest, OnePeakPerTwentyMillisecondsOfEveryChannel) {
    std::vector<std::int16_t> second(50, 0);
    // The magnitude 32768 does not fit in 16 bits, so it has to be taken in a wider type.
    second[3] = -32768;
    second[49] = 12;
    auto peaks = SpeechLevels::measureWAV(wav(fmt(16000, 1), monoFrames(second) + samples({5000})));
    ASSERT_TRUE(peaks);
    EXPECT_EQ(peaks->size(), 50u) << "the trailing part frame is dropped";
    EXPECT_EQ((*peaks)[3], 32768);
    EXPECT_EQ((*peaks)[49], 12);

    // 20 ms at 48 kHz are 960 samples per channel, so a stereo frame spans 1920 values.
    std::vector<std::int16_t> stereo(1920 * 2, 0);
    stereo[1919] = 700;  // the right channel of the first frame's last sample
    stereo[1920] = -800; // the second frame's first sample
    EXPECT_EQ(SpeechLevels::measureWAV(wav(fmt(48000, 2), samples(stereo))), (std::vector<int>{700, 800}));
    EXPECT_EQ(SpeechLevels::measureWAV(wav(fmt(50, 1), samples({-1234}))), (std::vector<int>{1234}))
        << "the smallest file: one sample a frame at the lowest rate";

    // The LIST chunk has an odd length and is followed by a padding byte that its size does not
    // count. A reader that forgets it would look for the next chunk one byte too early.
    const std::string list = "LIST" + le32(3) + "abc" + std::string(1, '\0') + "junk" + le32(2) + "xy";
    EXPECT_EQ(SpeechLevels::measureWAV(wav(fmt(16000, 1), monoFrames({9}), std::nullopt, list)),
              (std::vector<int>{9}));
    EXPECT_EQ(SpeechLevels::measureWAV(wav(fmt(16000, 1), monoFrames({9}), 0xFFFFFFFFu)),
              (std::vector<int>{9}))
        << "a data size past the buffer is cut to it";
}

TEST(SpeechLevelsTest, WhatCannotBeMeasuredIsNone) {
    const std::string frame = monoFrames({100});
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each entry spoils one thing. In the oversized case a frame would need about 85.9 million
    // samples on 65535 channels, some 5.6 million million values, so computing it in 32 bits would
    // wrap to a wrong size.
    const Case cases[] = {
        {"data size 0", wav(fmt(16000, 1), frame, 0)},
        {"less than one frame", wav(fmt(16000, 1), samples({1, 2, 3}))},
        {"float samples", wav(fmt(16000, 1, 3, 32), frame)},
        {"8-bit samples", wav(fmt(16000, 1, 1, 8), frame)},
        {"no channel", wav(fmt(16000, 0), frame)},
        {"a rate below 50", wav(fmt(49, 1), frame)},
        {"data before fmt", "RIFF" + le32(0) + "WAVE" + "data" + le32(640) + frame + fmt(16000, 1)},
        {"no data chunk", "RIFF" + le32(0) + "WAVE" + fmt(16000, 1) + std::string(40, '\0')},
        {"a frame larger than any file", wav(fmt(0xFFFFFFFFu, 0xFFFF), frame)},
        {"a chunk size that runs past the end",
         wav(fmt(16000, 1), frame, std::nullopt, "LIST" + le32(0xFFFFFFFFu))},
        {"too short", "RIFF" + le32(36) + "WAVE"},
        {"not RIFF", "RIFX" + wav(fmt(16000, 1), frame).substr(4)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SpeechLevels::measureWAV(c.bytes)) << c.name;
        // The explicit string_view picks the overload that takes file bytes rather than the one
        // that takes regions.
        EXPECT_FALSE(SpeechLevels::speechSeconds(std::string_view(c.bytes))) << c.name;
    }
}

TEST(SpeechLevelsTest, RunsLastAtLeastTheirMinimumAndAPeakAtTheThresholdIsQuiet) {
    const std::vector<int> peaks{100, 100, 100, 0, 200, 200, 0, 30, 31, 31, 31};
    // Regions are half-open: {8, 11} covers frames 8, 9 and 10. The pair of 200s is too short for
    // a minimum of 3 and appears when the minimum is 2.
    EXPECT_EQ(SpeechLevels::runs(peaks, 30, 3), (std::vector<Region>{{0, 3}, {8, 11}}));
    EXPECT_EQ(SpeechLevels::runs(peaks, 30, 2), (std::vector<Region>{{0, 3}, {4, 6}, {8, 11}}));
    EXPECT_TRUE(SpeechLevels::speechRegions(std::vector<int>(100, 30)).empty()) << "silence: threshold 30";
    EXPECT_TRUE(SpeechLevels::speechRegions({}).empty());
}

TEST(SpeechLevelsTest, TheThresholdFollowsTheNoiseFloorAndTheLoudestSpeech) {
    std::vector<int> peaks(100, 40); // p10 = 40: at most 120
    for (int i = 10; i < 20; ++i) {
        peaks[i] = 2000; // p95 = 2000: at most 500
    }
    peaks[50] = peaks[51] = peaks[52] = 121;
    peaks[60] = peaks[61] = peaks[62] = 120;
    // The lower bound wins, so the threshold is 120: the three peaks of 121 form a region and the
    // three of exactly 120 do not.
    EXPECT_EQ(SpeechLevels::speechRegions(peaks), (std::vector<Region>{{10, 20}, {50, 53}}));
}

TEST(SpeechLevelsTest, SpeechTimeCountsShortPausesOnly) {
    // No regions gives no value, which differs from a length of zero.
    EXPECT_FALSE(SpeechLevels::speechSeconds(std::vector<Region>{}));
    EXPECT_DOUBLE_EQ(*SpeechLevels::speechSeconds({{0, 50}}), 1.0);
    // Frames 50 to 100 are the pause, so the sum is 1 + 1 + 1 s.
    EXPECT_DOUBLE_EQ(*SpeechLevels::speechSeconds({{0, 50}, {100, 150}}), 3.0) << "a 1 s pause counts";
    EXPECT_DOUBLE_EQ(*SpeechLevels::speechSeconds({{0, 50}, {350, 400}}), 2.0) << "a 6 s pause does not";
    EXPECT_DOUBLE_EQ(SpeechLevels::countedPauseSeconds(4.99), 4.99);
    // The limit itself is excluded, and a negative pause adds nothing instead of shortening the
    // total.
    EXPECT_DOUBLE_EQ(SpeechLevels::countedPauseSeconds(5.0), 0);
    EXPECT_DOUBLE_EQ(SpeechLevels::countedPauseSeconds(-0.02), 0);

    std::vector<std::int16_t> peaks(60, 0);
    // Fifteen loud frames of 20 ms give the 0.3 s expected when the whole path from bytes to
    // seconds is run.
    for (int i = 5; i < 20; ++i) {
        peaks[i] = 9000;
    }
    EXPECT_NEAR(*SpeechLevels::speechSeconds(std::string_view(wav(fmt(16000, 1), monoFrames(peaks)))), 0.3,
                1e-9);
}

} // namespace
} // namespace marlet
