#include "meetings/transcription/MeetingReadPCM.hpp"

#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

class MeetingReadPCMTest : public testing::AppTest {};

TEST_F(MeetingReadPCMTest, TheSpanIsCutAtWholeSamplesAfterTheHeader) {
    const auto file = home() / "mic.wav";
    std::string pcm;
    for (int i = 0; i < 2 * 32000; ++i) {
        pcm += static_cast<char>(i % 251);
    }
    std::ofstream(file, std::ios::binary) << std::string(44, 'H') << pcm;
    struct Case {
        double start, end;
        std::optional<std::int64_t> offset;
        std::size_t bytes;
    } cases[] = {
        {1.0, 1.5, 32000, 16000},
        // 0.00003 s is 0.96 bytes, 0.0001 s 3.2 bytes: both rounded down to even.
        {0.00003, 0.0001, 0, 2},
        {1.9, 2.5, 60800, 3200},         // a span past the end reads what there is
        {0.5, 0.50003, std::nullopt, 0}, // under a byte
        {2.5, 3.0, std::nullopt, 0},     // nothing there
    };
    for (const auto& c : cases) {
        const auto read = MeetingTranscriber::readPCM(file, c.start, c.end);
        ASSERT_EQ(read.has_value(), c.offset.has_value()) << c.start;
        if (read) {
            EXPECT_EQ(read->offset, *c.offset) << c.start;
            EXPECT_EQ(read->bytes, pcm.substr(static_cast<std::size_t>(*c.offset), c.bytes)) << c.start;
        }
    }
    EXPECT_EQ(MeetingTranscriber::readPCM(home() / "missing.wav", 0, 1), std::nullopt);
}

} // namespace
} // namespace marlet
