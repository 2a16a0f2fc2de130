/*
 * Checks the path from sample bytes to levels and from levels to speech regions. The first test
 * writes small channel files into a temporary folder and reads them back through levels; the
 * second feeds hand-made level lists to speechShare and regions, so it needs no files.
 */
#include "meetings/windows/MeetingSpeech.hpp"

#include "tests/support/TempFolder.hpp"

#include <cmath>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using MeetingSpeech::Region;

// In decibels these are -20 and -60, well to either side of the -45 used below.
constexpr double speechLoud = 0.1;
constexpr double speechQuiet = 0.001;

// A channel file: the header's 44 bytes, then each sample as 16-bit little-endian.
void writeChannel(const fs::path& path, const std::vector<std::int16_t>& samples,
                  std::size_t extraBytes = 0) {
    std::string bytes(44, 'H');
    for (auto sample : samples) {
        auto value = static_cast<std::uint16_t>(sample);
        bytes += static_cast<char>(value & 0xff);
        bytes += static_cast<char>(value >> 8);
    }
    // The filler is not zero, so a part frame wrongly counted would show up as an additional
    // level.
    bytes += std::string(extraBytes, '\x7f');
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<double> speechFrames(std::size_t count, std::initializer_list<std::size_t> loudFrames) {
    std::vector<double> levels(count, speechQuiet);
    for (auto k : loudFrames) {
        levels[k] = speechLoud;
    }
    return levels;
}

// The first case holds 1599 samples and one byte, 3199 bytes after the header and one short of a
// frame, so it gives nothing. Constant samples make the RMS equal to their magnitude: 16384 /
// 32768 = 0.5, and -32768 gives exactly 1.0.
TEST(MeetingSpeechLevels, EachWholeFrameGivesItsLevelReadBlockByBlock) {
    testing::TempFolder folder{"speech"};
    auto path = folder.path() / "mic.wav";
    struct Case {
        std::string name;
        std::vector<std::int16_t> samples;
        std::size_t extraBytes;
        std::vector<double> levels;
    } cases[] = {
        {"3,243 bytes", std::vector<std::int16_t>(1599, 100), 1, {}},
        {"3,244 bytes", std::vector<std::int16_t>(1600, -32768), 0, {1.0}},
        {"a part frame is ignored", std::vector<std::int16_t>(1600, 16384), 3199, {0.5}},
        {"silence", std::vector<std::int16_t>(3200, 0), 0, {0, 0}},
        {"an odd last byte", std::vector<std::int16_t>(3200, 16384), 1, {0.5, 0.5}},
    };
    for (const auto& c : cases) {
        writeChannel(path, c.samples, c.extraBytes);
        EXPECT_EQ(MeetingSpeech::levels(path), c.levels) << c.name;
    }
    EXPECT_TRUE(MeetingSpeech::levels(folder.path() / "missing.wav").empty());

    // Beyond one read block: every frame is its own, in order.
    std::vector<std::int16_t> ramp;
    // With 64 frames to a block, 200 frames take three full reads and a last one of 8 frames. A
    // different value in each frame exposes one that is lost, doubled or out of place at a block's
    // edge.
    for (int frame = 0; frame < 200; ++frame) {
        ramp.insert(ramp.end(), 1600, static_cast<std::int16_t>(frame * 100));
    }
    writeChannel(path, ramp, 0);
    auto levels = MeetingSpeech::levels(path);
    ASSERT_EQ(levels.size(), 200u);
    for (int frame = 0; frame < 200; ++frame) {
        EXPECT_DOUBLE_EQ(levels[static_cast<std::size_t>(frame)], frame * 100 / 32768.0) << frame;
    }
}

TEST(MeetingSpeechRegions, LoudFramesGatherIntoPaddedMergedRegions) {
    double threshold = std::pow(10.0, -45.0 / 20);
    EXPECT_EQ(MeetingSpeech::speechShare({}, -45), 0);
    // Two of four levels are loud; the one equal to the threshold does not count, which gives 0.5.
    EXPECT_EQ(MeetingSpeech::speechShare({speechLoud, speechQuiet, threshold, speechLoud}, -45), 0.5)
        << "the threshold is speechQuiet";
    // Loud frames 10 and 31 have 20 quiet ones between them and stay one region, 1.0 to 3.1,
    // padded to 0.6 and 3.5. With 32 there are 21, so the region splits. Frame 85 is followed by
    // only 14 quiet frames, so its region runs to the total of 10.0.
    struct Case {
        std::string name;
        std::vector<double> levels;
        std::vector<Region> regions;
    } cases[] = {
        {"silence", speechFrames(100, {}), {}},
        {"one speechLoud frame", speechFrames(100, {50}), {{4.6, 5.4}}},
        {"20 speechQuiet frames between", speechFrames(100, {10, 31}), {{0.6, 3.5}}},
        {"21 speechQuiet frames between", speechFrames(100, {10, 32}), {{0.6, 1.4}, {2.8, 3.6}}},
        {"from the first frame", speechFrames(100, {0}), {{0, 0.4}}},
        {"open at the end", speechFrames(100, {85}), {{8.1, 10.0}}},
        {"the threshold itself", std::vector<double>(30, threshold), {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        auto found = MeetingSpeech::regions(c.levels, -45, 2.0, 0.4);
        ASSERT_EQ(found.size(), c.regions.size()) << c.name;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // Times are sums and products of tenths, which doubles cannot hold exactly, hence the
            // tolerance.
            EXPECT_NEAR(found[i].start, c.regions[i].start, 1e-9) << c.name;
            EXPECT_NEAR(found[i].end, c.regions[i].end, 1e-9) << c.name;
        }
    }
    EXPECT_EQ(MeetingSpeech::regions(speechFrames(100, {10, 32}), -45, 2.0, 0),
              (std::vector<Region>{{1.0, 1.0}, {3.2, 3.2}}))
        << "raw regions end at the start of their last speechLoud frame";
    // Ten frames apart with 5 tolerated, the two loud frames form separate raw regions at 1.0 and
    // 2.0. The pads make them 0.4-1.6 and 1.4-2.6, which overlap.
    auto merged = MeetingSpeech::regions(speechFrames(100, {10, 20}), -45, 0.5, 0.6);
    ASSERT_EQ(merged.size(), 1u) << "pads that touch merge";
    EXPECT_NEAR(merged[0].start, 0.4, 1e-9);
    EXPECT_NEAR(merged[0].end, 2.6, 1e-9);
}

} // namespace
} // namespace marlet
