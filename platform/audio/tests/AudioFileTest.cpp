/*
 * Checks AudioFile against the bytes on disk. Writers turn float buffers into 16-bit samples
 * behind a 44-byte header, and the tests look at the file while it grows, after it is closed and
 * after a write fails. Other tests cover which existing paths a writer refuses or takes over.
 * Small builder functions put together WAVE files, whole and malformed, that are opened both as an
 * AudioFile and as a MicrophoneSource, and the two must agree.
 */
#include "platform/audio/AudioFile.hpp"

#include "platform/audio/MicrophoneSource.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace marlet::platform {
namespace {

// Settings a writer accepts. The refusal test copies them and spoils one field at a time.
const AudioSettings captureSettings{AudioSettings::linearPCM, 16000.0, 1, 16, false, false, std::nullopt};

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Starts at the highest byte, the last of the four: 0C 00 00 00 gives 12. The cast to unsigned
    // char keeps a byte above 0x7F from being sign-extended.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The capacity equals the number of samples, so the buffer is full when it is handed to a writer.
PCMBuffer monoBuffer(std::vector<float> samples) {
    auto buffer =
        PCMBuffer::make(AudioFormat::standard(16000, 1), static_cast<std::uint32_t>(samples.size()));
    std::copy(samples.begin(), samples.end(), buffer->floatChannelData(0));
    buffer->setFrameLength(static_cast<std::uint32_t>(samples.size()));
    return std::move(*buffer);
}

std::vector<float> readAll(AudioFile& file) {
    // Just 3 frames, so that longer files take several reads: 4 samples arrive as 3 and then 1.
    auto buffer = PCMBuffer::make(file.processingFormat(), 3);
    std::vector<float> samples;
    while (file.framePosition() < file.length()) {
        EXPECT_TRUE(file.read(*buffer));
        // Without this, a file that yields less than its length promises would keep the loop going
        // for good.
        if (buffer->frameLength() == 0) {
            break;
        }
        // Collects channel 0, which is the whole audio of the mono files used here.
        samples.insert(samples.end(), buffer->floatChannelData(0),
                       buffer->floatChannelData(0) + buffer->frameLength());
    }
    return samples;
}

class AudioFileTest : public testing::PlatformTest {
protected:
    testing::TempFolder folder{"marlet-audio-file"};
};

TEST_F(AudioFileTest, AWrittenFileIsPrivateAndReadableWhileItGrows) {
    const auto path = folder.path() / "marlet_rec_1_1.wav";
    // With no umask in the way, the mode found below is exactly the one the writer asked for; a
    // strict umask could hide a wider one. The previous mask is put back right after the call.
    const mode_t previous = ::umask(0);
    auto writer = AudioFile::forWriting(path, captureSettings);
    ::umask(previous);
    ASSERT_TRUE(writer) << writer.error().description();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(writer->processingFormat(), AudioFormat::standard(16000, 1));
    EXPECT_EQ(bytesOf(path).size(), 44u) << "the header is complete from the start";

    ASSERT_TRUE(writer->write(monoBuffer({0.5f, -0.25f, 1.5f, -1.0f})));
    std::string growing = bytesOf(path);
    // The 44-byte header and 4 samples of 2 bytes.
    ASSERT_EQ(growing.size(), 52u);
    EXPECT_EQ(le32(growing, 40), 0u) << "the data size stays open while the file grows";
    auto early = AudioFile::forReading(path);
    ASSERT_TRUE(early) << early.error().description();
    // With the size field at 0, the length comes from the file itself: (52 - 44) / 2 = 4.
    EXPECT_EQ(early->length(), 4);
    // 1.5 is clipped to 32767, and -1.0 is stored as -32767. Reading divides by 32768, so neither
    // comes back as a full 1.
    EXPECT_EQ(readAll(*early),
              (std::vector<float>{16384.0f / 32768, -8192.0f / 32768, 32767.0f / 32768, -32767.0f / 32768}));

    ASSERT_TRUE(writer->write(monoBuffer({0.0f, 0.0f})));
    // A reader opened now sees both writes: (56 - 44) / 2 = 6.
    EXPECT_EQ(AudioFile::forReading(path)->length(), 6);
    EXPECT_EQ(writer->length(), 6);
    ASSERT_TRUE(writer->close());
    const std::string done = bytesOf(path);
    // Closing fills in the two sizes left open so far. The RIFF size doesn't count its own first 8
    // bytes, so it is 56 - 8 = 48; the data size is 6 samples of 2 bytes, 12.
    EXPECT_EQ(le32(done, 4), done.size() - 8);
    EXPECT_EQ(le32(done, 40), 12u);
    // Skips bytes 4 to 7, which hold the RIFF size, and compares the identifiers around them.
    EXPECT_EQ(done.substr(0, 4) + done.substr(8, 8), "RIFFWAVEfmt ");
    EXPECT_EQ(writer->write(monoBuffer({0.0f})).error().code,
              static_cast<std::int64_t>(AudioFile::Failure::closed));
}

// A disk that takes only part of a buffer: none of it stays, so the file holds whole frames only.
TEST_F(AudioFileTest, AWriteTheDiskTakesOnlyInPartLeavesTheFileAtItsLastWholeBuffer) {
    const auto path = folder.path() / "full.wav";
    auto writer = AudioFile::forWriting(path, captureSettings);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write(monoBuffer({0.5f, 0.5f})));
    // Called on the spot, so that the size limit is lifted before the checks. The file has 44 + 4
    // = 48 bytes and may grow to 51, so 3 of the 6 new bytes fit, which is one sample and a half.
    auto written = [&] {
        const marlet::testing::FileSizeLimit full(48 + 3);
        return writer->write(monoBuffer({0.25f, 0.25f, 0.25f}));
    }();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, EFBIG);
    // Even the whole sample that fitted is gone again, and the length still counts the first two
    // frames.
    EXPECT_EQ(bytesOf(path).size(), 48u);
    EXPECT_EQ(writer->length(), 2);
}

TEST_F(AudioFileTest, WritingNeverReplacesAFileOrFollowsALink) {
    const auto taken = folder.write("taken.wav", "keep");
    auto again = AudioFile::forWriting(taken, captureSettings);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().domain, AudioError::posixDomain);
    EXPECT_EQ(again.error().code, EEXIST);
    EXPECT_EQ(bytesOf(taken), "keep");

    const auto link = folder.path() / "link.wav";
    // The link points at a file that doesn't exist. Following it would create target.wav, so the
    // test checks that nothing appeared there.
    std::filesystem::create_symlink(folder.path() / "target.wav", link);
    EXPECT_EQ(AudioFile::forWriting(link, captureSettings).error().code, EEXIST);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "target.wav"));
}

TEST_F(AudioFileTest, AReservedFileIsTakenOnlyWhileItIsEmptyRegularAndAlone) {
    const auto reserved = folder.write("reserved.wav", "");
    std::filesystem::permissions(reserved,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // In this mode the file has to exist already, and the writer puts its header into it.
    auto writer = AudioFile::forWriting(reserved, captureSettings, AudioFile::Creation::reserved);
    ASSERT_TRUE(writer) << writer.error().description();
    EXPECT_EQ(bytesOf(reserved).size(), 44u);

    const auto link = folder.path() / "link.wav";
    // The target is empty, so the symbolic link and the second name are refused for being links
    // and not for their content.
    const auto target = folder.write("target.wav", "");
    std::filesystem::create_symlink(target, link);
    const auto hardLink = folder.path() / "hard.wav";
    std::filesystem::create_hard_link(target, hardLink);
    const auto written = folder.write("written.wav", "keep");
    // In turn: a symbolic link, a file with two names, a file with content, and no file at all.
    for (const auto& path : {link, hardLink, written, folder.path() / "missing.wav"}) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_FALSE(AudioFile::forWriting(path, captureSettings, AudioFile::Creation::reserved));
    }
    // A refusal comes before any header is written, so both files keep what they had.
    EXPECT_EQ(bytesOf(target), "");
    EXPECT_EQ(bytesOf(written), "keep");
}

TEST_F(AudioFileTest, WritesOnlySixteenBitPCMFromItsProcessingFormat) {
    AudioSettings floating = captureSettings;
    floating.isFloat = true;
    AudioSettings wide = captureSettings;
    wide.bitDepth = 24;
    AudioSettings noRate = captureSettings;
    // The rate is optional in the settings, but a writer can't do without it.
    noRate.sampleRate.reset();
    AudioSettings noChannel = captureSettings;
    noChannel.numberOfChannels = 0;
    for (const auto& settings : {floating, wide, noRate, noChannel}) {
        auto refused = AudioFile::forWriting(folder.path() / "x.wav", settings);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, static_cast<std::int64_t>(AudioFile::Failure::unsupportedFormat));
    }
    // The settings are checked before the file is created, so a refusal leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.wav"));
    auto writer = AudioFile::forWriting(folder.path() / "y.wav", captureSettings);
    // Same rate but two channels, where the writer's processing format is mono.
    auto stereo = PCMBuffer::make(AudioFormat::standard(16000, 2), 4);
    EXPECT_EQ(writer->write(*stereo).error().code,
              static_cast<std::int64_t>(AudioFile::Failure::formatMismatch));
}

// Low byte first, and bits above the lowest 16 are dropped: 0xFFFE becomes FE FF.
std::string le16s(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32s(std::uint32_t v) {
    return le16s(v & 0xFFFF) + le16s(v >> 16);
}
// The size field counts the body without its padding: "abc" has size 3 and takes 8 + 3 + 1 = 12
// bytes in all.
std::string chunk(const std::string& id, const std::string& body) {
    return id + le32s(static_cast<std::uint32_t>(body.size())) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string fmt(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
    // Bytes in one frame: 1 * 16 / 8 = 2 for mono 16-bit, which makes 32000 bytes a second at
    // 16000 Hz. With no channels it is 0.
    const std::uint32_t block = channels * bits / 8;
    return chunk("fmt ", le16s(tag) + le16s(channels) + le32s(rate) + le32s(rate * block) + le16s(block) +
                             le16s(bits));
}
std::string riff(const std::string& chunks) {
    // The size covers the four letters of "WAVE" and the chunks, not the 8 bytes before them.
    return "RIFF" + le32s(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
// The extensible form of a format, naming the sample type by the leading code of its sub-format.
std::string extensibleFmt(std::uint32_t subformat, std::uint32_t channels, std::uint32_t rate,
                          std::uint32_t bits) {
    const std::uint32_t block = channels * bits / 8;
    // The 22 is the number of bytes after that field: 2 + 4 + 2 + 14. With the 18 before them the
    // payload reaches 40 bytes, the least at which the reader looks at the sub-format. The
    // literal's length is given because it contains zero bytes, which would otherwise end it
    // early.
    return chunk("fmt ", le16s(0xFFFE) + le16s(channels) + le32s(rate) + le32s(rate * block) + le16s(block) +
                             le16s(bits) + le16s(22) + le16s(bits) + le32s(4) + le16s(subformat) +
                             std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14));
}

TEST_F(AudioFileTest, AFileCutAfterItWasOpenedIsReadToItsEnd) {
    const auto path = folder.path() / "cut.wav";
    auto writer = AudioFile::forWriting(path, captureSettings);
    ASSERT_TRUE(writer->write(monoBuffer({0.5f, -0.25f, 0.0f, 0.0f, 0.0f, 0.0f})));
    ASSERT_TRUE(writer->close());
    auto reader = AudioFile::forReading(path);
    ASSERT_TRUE(reader) << reader.error().description();
    EXPECT_EQ(reader->length(), 6);
    // Keeps the header and the first 2 samples, while the open reader still counts 6 frames. Its
    // read then returns the 2 that are left and doesn't fail.
    std::filesystem::resize_file(path, 44 + 2 * 2);
    auto buffer = PCMBuffer::make(reader->processingFormat(), 16);
    ASSERT_TRUE(reader->read(*buffer));
    EXPECT_EQ(
        std::vector<float>(buffer->floatChannelData(0), buffer->floatChannelData(0) + buffer->frameLength()),
        (std::vector<float>{0.5f, -0.25f}));
}

TEST_F(AudioFileTest, ReadsPCMAndFloatFilesAndRefusesMalformedOnesWithTheirFailure) {
    using Failure = AudioFile::Failure;
    // As a signed 16-bit value 0x8000 is -32768, so the pair reads as 0.5 and -1.0.
    const std::string twoSamples = le16s(16384) + le16s(0x8000);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<Failure> failure; // none: reads `samples`
        std::vector<float> samples;
    };
    // Cases with a wrong or open size write the chunk header by hand, because chunk() would fill
    // in the true one. In the growing file the lone "x" is half a sample: 5 bytes make 2 frames.
    // The cut-off file claims 400 bytes and has 4, so those 4 are used. The huge chunk reaches far
    // past the end, so the walk stops with a format but no data.
    const std::vector<Case> cases = {
        {"pcm", riff(fmt(1, 1, 16000, 16) + chunk("data", twoSamples)), {}, {0.5f, -1.0f}},
        {"odd list chunk before data",
         riff(fmt(1, 1, 16000, 16) + chunk("LIST", "abc") + chunk("data", twoSamples)),
         {},
         {0.5f, -1.0f}},
        {"growing: data size 0",
         riff(fmt(1, 1, 16000, 16) + "data" + le32s(0) + twoSamples + "x"),
         {},
         {0.5f, -1.0f}},
        {"cut off: data size past the end",
         riff(fmt(1, 1, 16000, 16) + "data" + le32s(400) + twoSamples),
         {},
         {0.5f, -1.0f}},
        {"float", riff(fmt(3, 1, 8000, 32) + chunk("data", le32s(0x3F000000))), {}, {0.5f}},
        {"extensible pcm",
         riff(extensibleFmt(1, 1, 16000, 16) + chunk("data", twoSamples)),
         {},
         {0.5f, -1.0f}},
        {"just the header, its data size open", riff(fmt(1, 1, 16000, 16) + "data" + le32s(0)), {}, {}},
        {"empty", "", Failure::notWave, {}},
        {"not wave", "RIFF" + le32s(4) + "AVI ", Failure::notWave, {}},
        {"only the RIFF header", riff(""), Failure::missingFormat, {}},
        {"data before fmt",
         riff(chunk("data", twoSamples) + fmt(1, 1, 16000, 16)),
         Failure::missingFormat,
         {}},
        {"no data", riff(fmt(1, 1, 16000, 16)), Failure::missingData, {}},
        {"chunk header cut", riff(fmt(1, 1, 16000, 16)) + "da", Failure::missingData, {}},
        {"8-bit", riff(fmt(1, 1, 16000, 8) + chunk("data", "ab")), Failure::unsupportedFormat, {}},
        {"no channels", riff(fmt(1, 0, 16000, 16) + chunk("data", "")), Failure::unsupportedFormat, {}},
        {"short fmt",
         riff(chunk("fmt ", std::string(14, '\1')) + chunk("data", "")),
         Failure::unsupportedFormat,
         {}},
        {"huge chunk",
         riff(fmt(1, 1, 16000, 16) + "JUNK" + le32s(0xFFFFFFFF) + "x"),
         Failure::missingData,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.write(std::string(c.name) + ".wav", c.bytes);
        auto file = AudioFile::forReading(path);
        auto source = MicrophoneSource::wav(path);
        if (c.failure) {
            ASSERT_FALSE(file);
            EXPECT_EQ(file.error().domain, AudioError::fileDomain);
            EXPECT_EQ(file.error().code, static_cast<std::int64_t>(*c.failure)) << file.error().description();
            ASSERT_FALSE(source);
            // Both ways of opening a file must give the same error, not merely fail.
            EXPECT_EQ(source.error(), file.error());
            continue;
        }
        ASSERT_TRUE(file) << file.error().description();
        EXPECT_EQ(readAll(*file), c.samples);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->frames(), static_cast<std::int64_t>(c.samples.size()));
    }
    // A file that can't be opened reports the system's code instead of one of the failures above.
    EXPECT_EQ(MicrophoneSource::wav(folder.path() / "missing.wav").error().code, ENOENT);
}

} // namespace
} // namespace marlet::platform
