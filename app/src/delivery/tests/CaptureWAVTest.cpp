#include "delivery/CaptureWAV.hpp"

#include "tests/support/LittleEndianBytes.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

std::string wavChunk(std::string_view id, std::string_view body, std::uint32_t size) {
    return std::string(id) + le32(size) + std::string(body);
}
std::string wavChunk(std::string_view id, std::string_view body) {
    return wavChunk(id, body, static_cast<std::uint32_t>(body.size()));
}
std::string fmtChunk(std::uint16_t tag = 1, std::uint16_t bits = 16) {
    return wavChunk("fmt ", le16(tag) + le16(1) + le32(16000) + le32(32000) + le16(2) + le16(bits));
}
std::string riffFile(const std::string& chunks) {
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
std::string captureOf(std::size_t dataBytes, std::int16_t sample = 1000) {
    std::string pcm;
    for (std::size_t i = 0; i < dataBytes / 2; ++i) {
        pcm += le16(static_cast<std::uint16_t>(sample));
    }
    return riffFile(fmtChunk() + wavChunk("data", pcm));
}

TEST(CaptureWAVTest, DataRangeWalksChunksAndRefusesWhatDoesNotFit) {
    const std::string pcm = "\x01\x02\x03\x04";
    struct Case {
        std::string what;
        std::string file;
        std::optional<std::pair<std::size_t, std::size_t>> range;
    };
    const Case cases[] = {
        {"canonical", riffFile(fmtChunk() + wavChunk("data", pcm)),
         std::pair<std::size_t, std::size_t>{44, 48}},
        {"odd chunk and its pad byte",
         riffFile(wavChunk("LIST", "abc") + std::string(1, '\0') + fmtChunk() + wavChunk("data", pcm)),
         std::pair<std::size_t, std::size_t>{56, 60}},
        {"a later data chunk wins", riffFile(fmtChunk() + wavChunk("data", "ab") + wavChunk("data", pcm)),
         std::pair<std::size_t, std::size_t>{54, 58}},
        {"8-bit format", riffFile(fmtChunk(1, 8) + wavChunk("data", pcm)), std::nullopt},
        {"float format", riffFile(fmtChunk(3) + wavChunk("data", pcm)), std::nullopt},
        {"no format", riffFile(wavChunk("data", pcm)), std::nullopt},
        {"no data", riffFile(fmtChunk()), std::nullopt},
        {"size past the end", riffFile(fmtChunk() + wavChunk("data", pcm, 6)), std::nullopt},
        {"size near 4 GiB", riffFile(fmtChunk() + wavChunk("data", pcm, 0xFFFFFFFF)), std::nullopt},
        {"pad byte beyond the end", riffFile(fmtChunk() + wavChunk("data", "abc")), std::nullopt},
        {"not RIFF", "RIFX" + riffFile(fmtChunk()).substr(4), std::nullopt},
        {"too short", "RIFF\0\0\0\0WAV", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureWAV::dataRange(c.file), c.range) << c.what;
    }
}

TEST(CaptureWAVTest, LevelsMeasurePeakAndMeanOfTheSamples) {
    const std::string mixed =
        riffFile(fmtChunk() + wavChunk("data", le16(16384) + le16(static_cast<std::uint16_t>(-8192))));
    EXPECT_FLOAT_EQ(CaptureWAV::levels(mixed).peak, 0.5F);
    EXPECT_FLOAT_EQ(CaptureWAV::levels(mixed).mean, 0.375F);
    const auto loudest = CaptureWAV::levels(captureOf(8, -32768));
    EXPECT_FLOAT_EQ(loudest.peak, 1.0F);
    EXPECT_FLOAT_EQ(loudest.mean, 1.0F);
    for (const std::string& silent :
         {riffFile(fmtChunk(1, 8) + wavChunk("data", "ab")),
          riffFile(fmtChunk() + wavChunk("data", "a") + std::string(1, '\0')), std::string("garbage")}) {
        EXPECT_EQ(CaptureWAV::levels(silent).peak, 0.0F);
        EXPECT_EQ(CaptureWAV::levels(silent).mean, 0.0F);
    }
}

TEST(CaptureWAVTest, TrimmedCutsOnlyMoreThanTheLeastCut) {
    EXPECT_FALSE(CaptureWAV::trimmed(captureOf(64000), 1.8)); // 6400 bytes
    EXPECT_FALSE(CaptureWAV::trimmed(captureOf(41600), 1.0)); // exactly 9600 bytes
    const auto cut = CaptureWAV::trimmed(captureOf(41602), 1.0);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 44U + 32000U);
    EXPECT_EQ(CaptureWAV::dataRange(*cut), (std::pair<std::size_t, std::size_t>{44, 44 + 32000}));
    const auto half = CaptureWAV::trimmed(captureOf(64000), 1.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->substr(40, 4), le32(48000));
    EXPECT_EQ(half->substr(4, 4), le32(static_cast<std::uint32_t>(half->size() - 8)));
    // Odd byte counts are made even; nothing is cut at or below zero seconds or past the end.
    EXPECT_EQ(CaptureWAV::trimmed(captureOf(64000), 1.00003)->size(), 44U + 32000U);
    EXPECT_FALSE(CaptureWAV::trimmed(captureOf(64000), 0));
    EXPECT_FALSE(CaptureWAV::trimmed(captureOf(64000), -1));
    EXPECT_FALSE(CaptureWAV::trimmed(captureOf(64000), -0.5));
    EXPECT_FALSE(CaptureWAV::trimmed(captureOf(64000), std::nan("")));
    EXPECT_FALSE(CaptureWAV::trimmed(captureOf(64000), 5));
    EXPECT_FALSE(
        CaptureWAV::trimmed(riffFile(fmtChunk(1, 8) + wavChunk("data", std::string(64000, 'a'))), 1));
}

} // namespace
} // namespace marlet::testing
