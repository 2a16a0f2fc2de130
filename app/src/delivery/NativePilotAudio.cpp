/*
 * Walks the chunks of a WAVE byte string in order, remembering whether the latest format chunk
 * fits, and returns a copy of the first data chunk, so a format chunk after the data has no
 * effect.
 */
#include "delivery/NativePilotAudio.hpp"

#include "platform/foundation/LittleEndian.hpp"

#include <cstdint>

namespace marlet::NativePilotAudio {
namespace {

// Needs at least 16 bytes in body. The fields are format tag, channels, sample rate, block size
// and bits; the byte rate at offset 8 is not checked.
bool describesCapturePCM(std::string_view body) {
    return platform::le16(body, 0) == 1 && platform::le16(body, 2) == 1 && platform::le32(body, 4) == 16000 &&
           platform::le16(body, 12) == 2 && platform::le16(body, 14) == 16;
}

} // namespace

std::optional<std::string> pcmData(std::string_view wav) {
    if (wav.size() < 12 || wav.substr(0, 4) != "RIFF" || wav.substr(8, 4) != "WAVE") {
        return std::nullopt;
    }
    bool formatIsPCM = false;
    for (std::size_t chunk = 12;;) {
        // The first test keeps the unsigned subtraction from wrapping.
        if (chunk > wav.size() || wav.size() - chunk < 8) {
            return std::nullopt;
        }
        const std::string_view identifier = wav.substr(chunk, 4);
        const std::uint64_t size = platform::le32(wav, chunk + 4);
        const std::size_t body = chunk + 8;
        if (size > wav.size() - body) {
            return std::nullopt;
        }
        if (identifier == "fmt ") {
            if (size < 16) {
                return std::nullopt;
            }
            formatIsPCM = describesCapturePCM(wav.substr(body, 16));
        } else if (identifier == "data") {
            if (size % 2 != 0 || size == 0 || !formatIsPCM) {
                return std::nullopt;
            }
            return std::string(wav.substr(body, size));
        }
        // Chunks are padded to even length: a body at 20 with size 5 puts the next chunk at 26.
        chunk = body + size + size % 2;
    }
}

} // namespace marlet::NativePilotAudio
