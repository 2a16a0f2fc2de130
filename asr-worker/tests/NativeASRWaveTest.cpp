/*
 * Builds RIFF headers byte by byte and checks where the PCM data starts in them, or why the file
 * is refused. A header that is merely incomplete gives no offset instead of a failure, because the
 * capture may still be growing.
 */
#include "NativeASRWave.hpp"

#include "NativeASRWorkerFailure.hpp"
#include "tests/support/LittleEndianBytes.hpp"
#include "tone/ToneWave.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

using marlet::testing::le16;
using marlet::testing::le32;

// Makes a 16-byte format body; the default byte rate suits 16000 two-byte samples a second.
std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t align,
                    std::uint16_t bits, std::uint32_t byteRate = 32000) {
    return le16(tag) + le16(channels) + le32(rate) + le32(byteRate) + le16(align) + le16(bits);
}

// The length field is given apart from the body. An odd length is followed by the pad byte that
// RIFF requires but does not count.
std::string chunk(const std::string& id, const std::string& body, std::uint32_t declared) {
    return id + le32(declared) + body + (declared % 2 ? std::string(1, '\0') : "");
}
std::string chunk(const std::string& id, const std::string& body) {
    return chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

const std::string pcmFormat = fmtBody(1, 1, 16000, 2, 16);
// The size stays 0 and cases built on it still expect an offset, so the parser must not rely on
// it.
const std::string riff = "RIFF" + le32(0) + "WAVE";

// The outcome as text: the offset, "none", or the failure's reason.
std::string outcome(const std::string& bytes) {
    try {
        const auto offset = NativeASRWave::dataOffset(bytes);
        return offset ? std::to_string(*offset) : "none";
    } catch (const NativeASRWorkerFailure& failure) {
        return failure.reason();
    }
}

} // namespace

TEST(NativeASRWaveTest, FindsTheDataOfGrowingCapturesAndRefusesOtherFiles) {
    const std::string canonical = tone::ToneWave::header(0);
    const std::string list27 = chunk("LIST", std::string(27, 'x'));
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // Offsets add up: 12 bytes of RIFF header, 8 + 16 of format and 8 of data header make 44. The
    // odd list chunk adds 8 + 27 + 1, giving 80, and a two-byte extension gives 46. Eleven bytes
    // are too few to judge even a wrong tag, and a 14-byte format is refused only once its body is
    // complete. A bad format is refused even after a good one, but a wrong byte rate is let
    // through.
    const Case cases[] = {
        {"canonical header with zero sizes", canonical, "44"},
        {"11 bytes", canonical.substr(0, 11), "none"},
        {"12 bytes", canonical.substr(0, 12), "none"},
        {"43 bytes", canonical.substr(0, 43), "none"},
        {"big-endian tag, 11 bytes", "RIFX" + le32(0) + "WA", "none"},
        {"big-endian tag", "RIFX" + le32(0) + "WAVE", "unsupported-wave"},
        {"64-bit tag", "RF64" + le32(0) + "WAVE" + chunk("fmt ", pcmFormat), "unsupported-wave"},
        {"not WAVE", "RIFF" + le32(0) + "AVI ", "unsupported-wave"},
        {"odd list chunk skipped with its pad", riff + chunk("fmt ", pcmFormat) + list27 + "data" + le32(0),
         "80"},
        {"format with extension", riff + chunk("fmt ", pcmFormat + le16(0)) + "data" + le32(0), "46"},
        {"short format, body incomplete", riff + "fmt " + le32(14) + pcmFormat.substr(0, 10), "none"},
        {"short format, body complete", riff + "fmt " + le32(14) + pcmFormat.substr(0, 14), "invalid-format"},
        {"44100 Hz", riff + chunk("fmt ", fmtBody(1, 1, 44100, 2, 16)), "unsupported-pcm"},
        {"stereo", riff + chunk("fmt ", fmtBody(1, 2, 16000, 4, 16)), "unsupported-pcm"},
        {"24-bit", riff + chunk("fmt ", fmtBody(1, 1, 16000, 3, 24)), "unsupported-pcm"},
        {"float", riff + chunk("fmt ", fmtBody(3, 1, 16000, 4, 32)), "unsupported-pcm"},
        {"extensible", riff + chunk("fmt ", fmtBody(65534, 1, 16000, 2, 16)), "unsupported-pcm"},
        {"wrong byte rate alone", riff + chunk("fmt ", fmtBody(1, 1, 16000, 2, 16, 1)) + "data" + le32(0),
         "44"},
        {"data before format", riff + "data" + le32(0) + chunk("fmt ", pcmFormat), "missing-pcm-format"},
        {"data chunk header beyond the bytes", riff + chunk("fmt ", pcmFormat) + "dat", "none"},
        {"second bad format", riff + chunk("fmt ", pcmFormat) + chunk("fmt ", fmtBody(1, 2, 16000, 4, 16)),
         "unsupported-pcm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.bytes), c.expected) << c.name;
    }
}
