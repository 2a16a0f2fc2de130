#include "meetings/capture/MeetingWAV.hpp"

#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/FileSizeLimit.hpp"

#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;

class MeetingWAVTest : public testing::AppTest {
protected:
    fs::path path = home() / "mic.wav";

    std::unique_ptr<MeetingWAV> writer() {
        auto made = MeetingWAV::create(path, 16000, 1);
        EXPECT_TRUE(made.has_value());
        return made ? std::move(*made) : nullptr;
    }
    std::string bytes() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::uint32_t u32(const std::string& data, std::size_t at) {
        return static_cast<std::uint8_t>(data[at]) | static_cast<std::uint8_t>(data[at + 1]) << 8 |
               static_cast<std::uint8_t>(data[at + 2]) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 3])) << 24;
    }
    static std::vector<std::int16_t> tone(std::size_t count, std::int16_t value = 1000) {
        return std::vector<std::int16_t>(count, value);
    }
};

TEST_F(MeetingWAVTest, ANewFileIsTheHeaderOfNoFramesAndPrivate) {
    auto wav = writer();
    using namespace std::string_literals;
    EXPECT_EQ(bytes(),
              "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data\0\0\0\0"s);
    EXPECT_EQ(testing::modeOf(path), 0600u);
    EXPECT_EQ(wav->clippedFraction(), 0);
    EXPECT_EQ(wav->duration(), 0);
    auto refused = MeetingWAV::create(home() / "missing/mic.wav", 16000, 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain, "MeetingWAV");
    EXPECT_EQ(refused.error().code, 1);
    EXPECT_EQ(refused.error().description,
              "cannot open for writing: " + (home() / "missing/mic.wav").string() +
                  " (No such file or directory)");
}

// A disk that takes only part of a chunk: none of it stays, and the file ends at the last whole chunk,
// which its header counts.
TEST_F(MeetingWAVTest, AFullDiskLeavesTheFileAtItsLastWholeChunk) {
    auto wav = writer();
    wav->append(tone(100));
    {
        const testing::FileSizeLimit full(44 + 200 + 50);
        wav->append(tone(100));
    }
    EXPECT_TRUE(wav->failed());
    wav->close();
    const std::string written = bytes();
    EXPECT_EQ(written.size(), 44u + 200u);
    EXPECT_EQ(u32(written, 40), 200u);
    EXPECT_EQ(logCount("meeting: writing mic.wav failed at 100 frames - File too large"), 1);
}

TEST_F(MeetingWAVTest, TheHeaderFollowsEveryTwoSecondsAndExactlyAtClose) {
    auto wav = writer();
    wav->append(tone(16000));
    EXPECT_EQ(u32(bytes(), 40), 32000u) << "the first append writes the header";
    clock.advance(1.5);
    wav->append(tone(8000));
    auto growing = bytes();
    EXPECT_EQ(growing.size(), 44u + 48000u);
    EXPECT_EQ(u32(growing, 40), 32000u)
        << "between updates the header counts fewer frames than the file holds";
    clock.advance(0.5);
    wav->append(tone(8000));
    EXPECT_EQ(u32(bytes(), 40), 64000u);
    wav->append(tone(1));
    EXPECT_EQ(wav->expectedBytes(), 44 + 64002);
    wav->close();
    auto closed = bytes();
    EXPECT_EQ(closed.size(), 64046u);
    EXPECT_EQ(u32(closed, 4), 36u + 64002u);
    EXPECT_EQ(u32(closed, 40), 64002u);
    EXPECT_EQ(wav->duration(), 32001.0 / 16000);
}

TEST_F(MeetingWAVTest, OneSecondMakesAFileOf32044Bytes) {
    auto wav = writer();
    wav->append(tone(16000));
    wav->close();
    auto data = bytes();
    EXPECT_EQ(data.size(), 32044u);
    EXPECT_EQ(u32(data, 4), 32036u);
    EXPECT_EQ(u32(data, 40), 32000u);
    EXPECT_EQ(wav->duration(), 1.0);
    EXPECT_EQ(static_cast<std::uint8_t>(data[44]), 1000 & 0xff);
    EXPECT_EQ(static_cast<std::uint8_t>(data[45]), 1000 >> 8);
}

TEST_F(MeetingWAVTest, PeaksClippingAndTheEnvelope) {
    auto wav = writer();
    struct Case {
        std::int16_t sample;
        bool clipped;
        float fraction;
    } cases[] = {{32767, true, 32767.0f / 32768},
                 {-32768, true, 1.0f},
                 {32766, false, 32766.0f / 32768},
                 {-32766, false, 32766.0f / 32768},
                 {0, false, 0}};
    std::int64_t clipped = 0;
    for (const auto& c : cases) {
        std::vector<std::int16_t> one{c.sample};
        wav->append(one);
        clipped += c.clipped ? 1 : 0;
        EXPECT_EQ(wav->clipped(), clipped) << c.sample;
        EXPECT_EQ(wav->takeRunningPeak(), c.fraction) << c.sample;
    }
    EXPECT_EQ(wav->maxPeak(), 1.0f);
    EXPECT_EQ(wav->total(), 5);
    EXPECT_DOUBLE_EQ(wav->clippedFraction(), 2.0 / 5);
    EXPECT_EQ(wav->takeRunningPeak(), 0) << "taken";

    auto levels = writer();
    levels->append(tone(1599, 16384));
    EXPECT_TRUE(levels->envelope().empty());
    levels->append(tone(1, 16384));
    EXPECT_THAT(levels->envelope(), ::testing::ElementsAre(0.5f));
    levels->append(tone(800, 0));
    levels->append(tone(800, 32767));
    ASSERT_EQ(levels->envelope().size(), 2u);
    EXPECT_NEAR(levels->envelope()[1], std::sqrt(0.5 * (32767.0 / 32768) * (32767.0 / 32768)), 1e-6);
}

TEST_F(MeetingWAVTest, AChunkFailingHalfWayFreezesTheFileAtItsLastGoodFrame) {
    auto wav = writer();
    int told = 0;
    wav->setOnWriteFailure([&] { ++told; });
    wav->append(tone(1000));
    clock.advance(0.5);
    wav->append(tone(1000));
    wav->setWriteChunk([](std::string_view chunk, int fd) -> std::expected<void, std::string> {
        (void)::write(fd, chunk.data(), chunk.size() / 2);
        return std::unexpected(std::string("No space left on device"));
    });
    wav->append(tone(1000));
    EXPECT_TRUE(wav->failed());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(wav->frames(), 2000);
    auto data = bytes();
    EXPECT_EQ(data.size(), 44u + 4000u);
    EXPECT_EQ(u32(data, 40), 4000u);
    EXPECT_THAT(logLines(), ::testing::Contains(
                                "meeting: writing mic.wav failed at 2000 frames - No space left on device"));

    wav->append(tone(500, 32767));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(wav->total(), 3500) << "statistics still count";
    EXPECT_EQ(wav->clipped(), 500);
    EXPECT_EQ(wav->frames(), 2000);
    wav->close();
    EXPECT_EQ(bytes().size(), 44u + 4000u);
}

} // namespace
} // namespace marlet
