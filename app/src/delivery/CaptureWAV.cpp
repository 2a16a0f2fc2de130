/*
 * Walks the chunks of a RIFF/WAVE file to find its PCM, and builds the loudness measurement and
 * the shortening on that range. Both start from dataRange, so a file it rejects gives zero levels
 * and no cut. Its bounds checks are what let the later code index the samples directly.
 */
#include "delivery/CaptureWAV.hpp"

#include "platform/foundation/LittleEndian.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace marlet::CaptureWAV {
namespace {

// Little-endian, low four bytes only: 32000 becomes 00 7D 00 00. The four bytes from `at` must
// already exist.
void writeUInt32(std::string& bytes, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

} // namespace

std::optional<std::pair<std::size_t, std::size_t>> dataRange(std::string_view file) {
    if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE") {
        return std::nullopt;
    }
    bool formatAcceptable = false;
    std::optional<std::pair<std::size_t, std::size_t>> data;
    // 64-bit offsets: a size near 4 GiB plus its header must not wrap past the end check.
    std::uint64_t offset = 12;
    // The offset never exceeds the file size here, so the subtraction cannot wrap. Up to seven
    // trailing bytes are ignored.
    while (file.size() - offset >= 8) {
        const std::string_view id = file.substr(offset, 4);
        const std::uint64_t size = platform::le32(file, offset + 4);
        const std::uint64_t body = offset + 8;
        if (size > file.size() - body) {
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16) {
            // Format tag and bits per sample; the 16-byte minimum keeps both reads inside the
            // chunk.
            formatAcceptable = platform::le16(file, body) == 1 && platform::le16(file, body + 14) == 16;
        } else if (id == "data") {
            data = std::pair<std::size_t, std::size_t>(body, body + size);
        }
        // Chunks start at even offsets: a body at 44 of 5 bytes puts the next header at 50.
        offset = body + size + size % 2;
        if (offset > file.size()) {
            return std::nullopt;
        }
    }
    return formatAcceptable ? data : std::nullopt;
}

Levels levels(std::string_view file) {
    const auto range = dataRange(file);
    if (!range || range->second - range->first < 2) {
        return {};
    }
    std::int64_t peak = 0;
    std::uint64_t sum = 0;
    const std::size_t samples = (range->second - range->first) / 2;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data() + range->first);
    for (std::size_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        // Widened before abs, since -32768 has no positive 16-bit counterpart; it gives a peak of
        // exactly 1.
        const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(sample));
        peak = std::max(peak, magnitude);
        sum += static_cast<std::uint64_t>(magnitude);
    }
    return {static_cast<float>(static_cast<double>(peak) / 32768.0),
            static_cast<float>(static_cast<double>(sum) / static_cast<double>(samples) / 32768.0)};
}

std::optional<std::string> trimmed(std::string_view file, double seconds) {
    if (!(seconds > 0)) {
        return std::nullopt;
    }
    const auto range = dataRange(file);
    if (!range) {
        return std::nullopt;
    }
    const double wanted = std::trunc(seconds * static_cast<double>(bytesPerSecond));
    const std::uint64_t length = range->second - range->first;
    // Past the data there is nothing to cut; the bound also keeps the conversion defined.
    if (wanted >= static_cast<double>(length)) {
        return std::nullopt;
    }
    // Rounded down to a whole sample: 32001 becomes 32000.
    const std::uint64_t keep = static_cast<std::uint64_t>(wanted) & ~std::uint64_t{1};
    if (keep == 0 || length - keep <= leastCutBytes || range->first < 12) {
        return std::nullopt;
    }
    std::string cut(file.substr(0, range->first + keep));
    // The data size sits just before the PCM, and the RIFF size leaves out its own 8-byte header.
    // With PCM at 44 and 32000 bytes kept, they become 32000 and 32036.
    writeUInt32(cut, range->first - 4, keep);
    writeUInt32(cut, 4, cut.size() - 8);
    return cut;
}

} // namespace marlet::CaptureWAV
