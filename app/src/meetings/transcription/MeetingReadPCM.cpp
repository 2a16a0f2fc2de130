/*
 * Cuts a span of raw samples out of a saved WAV channel by turning times into byte positions and
 * reading from there, returning fewer bytes when the file ends early.
 */
#include "meetings/transcription/MeetingReadPCM.hpp"

#include <fstream>

namespace marlet::MeetingTranscriber {

std::optional<PCM> readPCM(const std::filesystem::path& file, double start, double end) {
    constexpr double bytesPerSecond = 32000.0;
    // Truncates to a whole 2-byte sample: 1.00004 s is 32001.28 bytes, which becomes 32000. An odd
    // offset would split every sample in two.
    const auto even = [](double bytes) { return static_cast<std::int64_t>(bytes) / 2 * 2; };
    const std::int64_t offset = even(start * bytesPerSecond);
    const std::int64_t length = even((end - start) * bytesPerSecond);
    if (length < 1) {
        return std::nullopt;
    }
    auto bytes = readPCMBytes(file, offset, length);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return PCM{std::move(*bytes), offset};
}

std::optional<std::string> readPCMBytes(const std::filesystem::path& file, std::int64_t offset,
                                        std::int64_t length) {
    std::ifstream in(file, std::ios::binary);
    if (!in || !in.seekg(44 + offset)) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    in.read(bytes.data(), length);
    // Drops the zero padding left by a short read, so the tail is not mistaken for recorded
    // silence.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace marlet::MeetingTranscriber
