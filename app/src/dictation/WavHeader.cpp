#include "dictation/WavHeader.hpp"

#include <limits>

namespace marlet {
namespace {

constexpr std::int64_t max16 = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t max32 = std::numeric_limits<std::uint32_t>::max();

bool fits(std::int64_t value, std::int64_t limit) {
    return value >= 0 && value <= limit;
}

void put(std::string& out, std::int64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

std::optional<std::string> wavHeader(std::int64_t dataSize, std::int64_t sampleRate, std::int64_t channels,
                                     std::int64_t bitsPerSample) {
    if (!fits(dataSize, max32 - 36) || !fits(sampleRate, max32) || !fits(channels, max16) ||
        !fits(bitsPerSample, max16)) {
        return std::nullopt;
    }
    const std::int64_t blockAlign = channels * bitsPerSample / 8;
    // Up to 2^64 before the division: beyond 64 signed bits.
    const auto byteRate = static_cast<__int128>(sampleRate) * channels * bitsPerSample / 8;
    if (!fits(blockAlign, max16) || byteRate > max32) {
        return std::nullopt;
    }
    std::string header = "RIFF";
    put(header, dataSize + 36, 4);
    header += "WAVEfmt ";
    put(header, 16, 4);
    put(header, 1, 2);
    put(header, channels, 2);
    put(header, sampleRate, 4);
    put(header, static_cast<std::int64_t>(byteRate), 4);
    put(header, blockAlign, 2);
    put(header, bitsPerSample, 2);
    header += "data";
    put(header, dataSize, 4);
    return header;
}

} // namespace marlet
