/*
 * Reads and builds the little-endian header of a RIFF/WAVE file. A read checks the 12 bytes at the
 * start, then steps from chunk to chunk: a "fmt " payload becomes the format kept for later, and
 * the first "data" chunk ends the walk and yields the header, so "fmt " has to come before it.
 * Sample bytes are not read here. A failed system read is reported with its errno, content that
 * doesn't parse with a file failure code.
 */
#include "platform/audio/WaveHeader.hpp"

#include "platform/audio/AudioFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace marlet::platform {
namespace {

constexpr std::uint16_t pcmTag = 1;
constexpr std::uint16_t floatTag = 3;
constexpr std::uint16_t extensibleTag = 0xFFFE;

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 36 is written as 24 00 00 00 in hex.
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Unsigned bytes keep a high one from being sign-extended: FE FF reads as 0xFFFE.
std::uint32_t get16(const unsigned char* at) {
    return at[0] | (at[1] << 8);
}

std::uint32_t get32(const unsigned char* at) {
    return get16(at) | (get16(at + 2) << 16);
}

AudioError waveError(AudioFile::Failure failure, std::string message) {
    return {std::string(AudioError::fileDomain), static_cast<std::int64_t>(failure), std::move(message)};
}

// Reads exactly `size` bytes at `offset`; false at the end of the file.
std::expected<bool, AudioError> readAt(int fd, std::uint64_t offset, unsigned char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // pread may return fewer bytes than asked, so the loop resumes after what it has; the
        // descriptor's own file position doesn't move.
        const ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
        // A signal came before any byte was read; the same range is asked for again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::unexpected(AudioError::posix(errno, "read"));
        }
        // The end of the file, possibly after some bytes were stored, so `into` may be partly
        // filled when this returns false.
        if (got == 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The samples' format from a "fmt " payload.
std::expected<AudioFormat, AudioError> parseFormat(const unsigned char* payload, std::uint32_t size) {
    // The caller has made sure of at least 16 bytes, which covers these five fields.
    std::uint32_t tag = get16(payload);
    const std::uint32_t channels = get16(payload + 2);
    const std::uint32_t rate = get32(payload + 4);
    const std::uint32_t blockAlign = get16(payload + 12);
    const std::uint32_t bits = get16(payload + 14);
    // The sub-format lies at bytes 24 and 25 of a 40-byte payload. A shorter one keeps the
    // extensible tag and is refused below.
    if (tag == extensibleTag && size >= 40) {
        tag = get16(payload + 24); // the sub-format's leading code
    }
    AudioFormat format{static_cast<double>(rate), channels, AudioFormat::Sample::int16, true};
    // Two pairs pass: tag 3 with 32 bits and tag 1 with 16. A 64-bit float fails here and then on
    // its tag in the next test.
    if (tag == floatTag && bits == 32) {
        format.sample = AudioFormat::Sample::float32;
    } else if (tag != pcmTag || bits != 16) {
        return std::unexpected(waveError(AudioFile::Failure::unsupportedFormat,
                                         "unsupported WAVE format " + std::to_string(tag) + ", " +
                                             std::to_string(bits) + " bits"));
    }
    // Stereo 16-bit must state a block of 2 * 2 = 4 bytes. With 0 channels both sides are 0, so
    // isValid() has to refuse that; frames() divides by this size.
    if (!format.isValid() || blockAlign != channels * format.bytesPerSample()) {
        return std::unexpected(waveError(AudioFile::Failure::unsupportedFormat,
                                         "invalid WAVE format: " + std::to_string(channels) + " channels, " +
                                             std::to_string(rate) + " Hz, block " +
                                             std::to_string(blockAlign)));
    }
    return format;
}

} // namespace

std::int64_t WaveHeader::frames(std::uint64_t fileSize) const {
    // The subtraction is unsigned, so a file shorter than the header is caught first rather than
    // wrapping to a huge size.
    const std::uint64_t available = fileSize > dataOffset ? fileSize - dataOffset : 0;
    const std::uint64_t bytes = dataSize != 0 && dataSize <= available ? dataSize : available;
    // Integer division drops a partly written frame: 5 bytes of mono 16-bit audio count as 2
    // frames.
    return static_cast<std::int64_t>(bytes / blockAlign());
}

std::string WaveHeader::canonical(double sampleRate, std::uint32_t channels, std::uint32_t dataBytes) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36 bytes, plus the samples.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, pcmTag);
    put16(out, channels);
    put32(out, rate);
    // Bytes per second, at 2 bytes a sample: 32000 for 16000 Hz mono.
    put32(out, rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    return out;
}

std::expected<WaveHeader, AudioError> WaveHeader::read(int fd, std::uint64_t fileSize) {
    unsigned char riff[12];
    auto got = readAt(fd, 0, riff, sizeof riff);
    if (!got) {
        return std::unexpected(got.error());
    }
    if (!*got || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return std::unexpected(waveError(AudioFile::Failure::notWave, "not a RIFF/WAVE file"));
    }
    std::optional<AudioFormat> format;
    // Fewer than 8 bytes left can't hold a chunk header, so the walk stops there.
    for (std::uint64_t position = 12; position + 8 <= fileSize;) {
        unsigned char chunk[8];
        got = readAt(fd, position, chunk, sizeof chunk);
        if (!got || !*got) {
            return got ? std::unexpected(
                             waveError(AudioFile::Failure::missingData, "the file ends in a chunk"))
                       : std::unexpected(got.error());
        }
        const std::uint32_t size = get32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) {
                return std::unexpected(
                    waveError(AudioFile::Failure::missingFormat, "\"data\" before \"fmt \""));
            }
            // The size is passed on unchecked; frames() decides whether the file really holds that
            // much.
            return WaveHeader{*format, position + 8, size};
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char payload[40] = {};
            if (size < 16) {
                return std::unexpected(
                    waveError(AudioFile::Failure::unsupportedFormat, "short \"fmt \" chunk"));
            }
            // A longer payload is cut to the buffer, while the step below still skips its full
            // size.
            got = readAt(fd, position + 8, payload, std::min<std::uint32_t>(size, sizeof payload));
            if (!got || !*got) {
                return got ? std::unexpected(
                                 waveError(AudioFile::Failure::missingData, "the file ends in \"fmt \""))
                           : std::unexpected(got.error());
            }
            auto parsed = parseFormat(payload, size);
            if (!parsed) {
                return std::unexpected(parsed.error());
            }
            format = *parsed;
        }
        // Chunks are padded to an even length: a size of 3 moves on by 8 + 3 + 1 = 12. The sum is
        // 64-bit, so a size of 0xFFFFFFFF runs past the end instead of wrapping back into the
        // file.
        position += 8 + std::uint64_t{size} + (size & 1);
    }
    return std::unexpected(
        waveError(format ? AudioFile::Failure::missingData : AudioFile::Failure::missingFormat,
                  format ? "no \"data\" chunk" : "no \"fmt \" chunk"));
}

} // namespace marlet::platform
