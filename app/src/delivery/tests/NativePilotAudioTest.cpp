/*
 * Builds small RIFF/WAVE files in memory and checks which of them yield PCM bytes and which yield
 * nothing. The helpers nest: integers go into chunks, and chunks into a file whose header size is
 * computed from them, so a case can break one property and leave the rest valid.
 */
#include "delivery/NativePilotAudio.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

// Little-endian, as RIFF requires: 16000 is 0x3E80 and becomes the bytes 80 3E 00 00.
std::string u32(std::uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string u16(std::uint16_t v) {
    return {char(v), char(v >> 8)};
}
// The declared size is separate from the body so that a case can announce more than it holds. No
// pad byte is added after an odd body; a case that wants one appends it.
std::string chunk(std::string_view id, std::string_view body, std::uint32_t size) {
    return std::string(id) + u32(size) + std::string(body);
}
std::string chunk(std::string_view id, std::string_view body) {
    return chunk(id, body, static_cast<std::uint32_t>(body.size()));
}
std::string format(std::uint16_t tag = 1, std::uint16_t channels = 1, std::uint32_t rate = 16000,
                   std::uint16_t bits = 16, std::string_view extension = "") {
    // Bytes per frame: 1 channel of 16 bits gives 2, and the byte rate is then 16000 * 2 = 32000.
    const std::uint16_t align = channels * bits / 8;
    return chunk("fmt ", u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits) +
                             std::string(extension));
}
// The size counts "WAVE" and the chunks but not the 8 bytes before them. The canonical file has 4
// + 24 + 12 = 40 here and is 48 bytes long.
std::string riff(const std::string& chunks) {
    return "RIFF" + u32(4 + chunks.size()) + "WAVE" + chunks;
}

TEST(NativePilotAudioTest, OnlyTheDataOfA16kMono16BitFileIsPcm) {
    const std::string pcm = "\x01\x02\x03\x04";
    struct Case {
        std::string what;
        std::string file;
        std::optional<std::string> pcm;
    };
    // An absent result means refusal. A wrong RIFF size is tolerated, but a chunk's own size must
    // fit the file: 4000 declared over 4 bytes is refused, and so is a 3-byte LIST whose pad byte
    // would lie past the end. The 11-byte case passes its length explicitly because the literal
    // contains zero bytes.
    const Case cases[] = {
        {"the canonical file", riff(format() + chunk("data", pcm)), pcm},
        {"an odd chunk before the format, with its pad byte",
         riff(chunk("LIST", "abc") + std::string(1, '\0') + format() + chunk("data", pcm)), pcm},
        {"a format chunk of 18 bytes",
         riff(format(1, 1, 16000, 16, std::string(2, '\0')) + chunk("data", pcm)), pcm},
        {"the last of two format chunks decides", riff(format(3) + format() + chunk("data", pcm)), pcm},
        {"a RIFF size that is wrong", "RIFF" + u32(7) + "WAVE" + format() + chunk("data", pcm), pcm},
        {"bytes after the data chunk", riff(format() + chunk("data", pcm) + "junk"), pcm},
        {"the last of two format chunks refuses", riff(format() + format(1, 2) + chunk("data", pcm)),
         std::nullopt},
        {"stereo", riff(format(1, 2) + chunk("data", pcm)), std::nullopt},
        {"8 kHz", riff(format(1, 1, 8000) + chunk("data", pcm)), std::nullopt},
        {"float", riff(format(3, 1, 16000, 32) + chunk("data", pcm)), std::nullopt},
        {"a data chunk still being written", riff(format() + chunk("data", pcm, 4000)), std::nullopt},
        {"an odd data chunk", riff(format() + chunk("data", "\1\2\3")), std::nullopt},
        {"an empty data chunk", riff(format() + chunk("data", "")), std::nullopt},
        {"data before the format", riff(chunk("data", pcm) + format()), std::nullopt},
        {"a short format chunk", riff(chunk("fmt ", std::string(14, '\0')) + chunk("data", pcm)),
         std::nullopt},
        {"no data chunk", riff(format()), std::nullopt},
        {"a pad byte past the end", riff(format() + chunk("LIST", "abc")), std::nullopt},
        {"not WAVE", "RIFF" + u32(4) + "AVI " + format() + chunk("data", pcm), std::nullopt},
        {"11 bytes", std::string("RIFF\0\0\0\0WAV", 11), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativePilotAudio::pcmData(c.file), c.pcm) << c.what;
    }
}

} // namespace
} // namespace marlet::testing
