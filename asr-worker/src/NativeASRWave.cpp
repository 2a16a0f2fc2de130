/*
 * Walks the chunks of a RIFF file from byte 12 until it meets "data", and returns the position
 * just after that chunk's header. A "fmt " chunk must come first and describe 16 kHz mono 16-bit
 * PCM.
 */
#include "NativeASRWave.hpp"

#include "NativeASRWorkerFailure.hpp"

#include <cstring>

namespace marlet::NativeASRWave {

namespace {

// Little-endian: the bytes 80 3E 00 00 in hex give 0x3E80, which is 16000. The caller must make
// sure that four bytes exist at this position.
std::uint32_t read32(std::span<const char> bytes, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return v;
}

std::uint16_t read16(std::span<const char> bytes, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

bool tagIs(std::span<const char> bytes, size_t at, const char* tag) {
    return std::memcmp(&bytes[at], tag, 4) == 0;
}

bool isCapturePcm(std::span<const char> bytes, size_t body) {
    // The fields are format 1 (PCM), one channel, the sample rate, 2 bytes per sample frame and 16
    // bits; the byte rate at offset 8 is not checked.
    return read16(bytes, body) == 1 && read16(bytes, body + 2) == 1 && read32(bytes, body + 4) == 16000 &&
           read16(bytes, body + 12) == 2 && read16(bytes, body + 14) == 16;
}

} // namespace

std::optional<std::int64_t> dataOffset(std::span<const char> bytes) {
    const size_t count = bytes.size();
    if (count < 12) {
        return std::nullopt;
    }
    if (!tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
        throw NativeASRWorkerFailure("unsupported-wave");
    }
    bool formatSeen = false;
    for (std::uint64_t position = 12;;) {
        if (count < position + 8) {
            return std::nullopt;
        }
        const std::uint64_t size = read32(bytes, position + 4);
        if (tagIs(bytes, position, "data")) {
            if (!formatSeen) {
                throw NativeASRWorkerFailure("missing-pcm-format");
            }
            // The size in the data chunk is not compared with the bytes at hand, so the audio
            // itself need not be there yet.
            return static_cast<std::int64_t>(position + 8);
        }
        // The check above guarantees count is at least position + 8, so this unsigned subtraction
        // cannot wrap.
        if (count - position - 8 < size) {
            return std::nullopt;
        }
        if (tagIs(bytes, position, "fmt ")) {
            // isCapturePcm reads up to offset 15 of the chunk body.
            if (size < 16) {
                throw NativeASRWorkerFailure("invalid-format");
            }
            if (!isCapturePcm(bytes, position + 8)) {
                throw NativeASRWorkerFailure("unsupported-pcm");
            }
            formatSeen = true;
        }
        // Chunks are padded to even length: from 12, a size of 16 leads to 36 and a size of 17 to
        // 38.
        position += 8 + size + size % 2;
    }
}

} // namespace marlet::NativeASRWave
