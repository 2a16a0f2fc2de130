#include "dictation/WavHeader.hpp"

#include <gmock/gmock.h>

namespace marlet::testing {
namespace {

std::uint32_t u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}
std::uint16_t u16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(WavHeaderTest, TheCanonicalHeaderDescribesItsPCM) {
    struct Case {
        std::int64_t dataSize, rate, channels, bits;
        std::uint32_t riffSize, byteRate;
        std::uint16_t blockAlign;
    };
    for (const auto& c : {Case{32000, 16000, 1, 16, 32036, 32000, 2}, Case{0, 16000, 1, 16, 36, 32000, 2},
                          Case{10, 44100, 2, 24, 46, 264600, 6}}) {
        auto header = wavHeader(c.dataSize, c.rate, c.channels, c.bits);
        ASSERT_TRUE(header);
        ASSERT_EQ(header->size(), 44u);
        EXPECT_EQ(header->substr(0, 4), "RIFF");
        EXPECT_EQ(u32(*header, 4), c.riffSize);
        EXPECT_EQ(header->substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(*header, 16), 16u);
        EXPECT_EQ(u16(*header, 20), 1u);
        EXPECT_EQ(u16(*header, 22), c.channels);
        EXPECT_EQ(u32(*header, 24), c.rate);
        EXPECT_EQ(u32(*header, 28), c.byteRate);
        EXPECT_EQ(u16(*header, 32), c.blockAlign);
        EXPECT_EQ(u16(*header, 34), c.bits);
        EXPECT_EQ(header->substr(36, 4), "data");
        EXPECT_EQ(u32(*header, 40), c.dataSize);
    }
    EXPECT_EQ(wavHeader(32000), wavHeader(32000, 16000, 1, 16)) << "the defaults";
}

TEST(WavHeaderTest, AValueThatDoesNotFitItsFieldGivesNoHeader) {
    EXPECT_TRUE(wavHeader(4294967295 - 36));
    for (auto header : {wavHeader(4294967295 - 35), wavHeader(-1), wavHeader(0, 4294967296),
                        wavHeader(0, 16000, 65536), wavHeader(0, 16000, 1, 65536),
                        wavHeader(0, 16000, 1, -16), wavHeader(0, 16000, 65535, 16) /* block align 131070 */,
                        wavHeader(0, 4294967295, 2, 16) /* byte rate beyond 32 bits */}) {
        EXPECT_EQ(header, std::nullopt);
    }
}

} // namespace
} // namespace marlet::testing
