// What the in-process recogniser reads and writes: 16-bit PCM WAV files in, Whisper-shaped answers out.
#include "platform/foundation/Json.hpp"
#include "platform/foundation/LittleEndian.hpp"
#include "recognition/SherpaEngine.hpp"

#include <limits>

namespace marlet::SherpaEngine {

namespace {

// The RIFF header takes 12 bytes, a format chunk 8 + 16 and the data chunk's header 8, which makes
// 44; a file of 45 bytes is the smallest with any audio in it.
constexpr std::size_t shortestWAV = 45;
constexpr std::size_t chunkHeader = 8;
constexpr std::size_t formatBytes = 16;

struct WAVFormat {
    std::uint64_t tag = 0;
    std::uint64_t channels = 0;
    std::uint64_t sampleRate = 0;
    std::uint64_t bitsPerSample = 0;

    // Tag 1 is plain PCM. The zero defaults fail this test, so a file whose data comes before any
    // format chunk is rejected. The upper limit on the rate lets it fit the int in Samples.
    bool accepted() const {
        return tag == 1 && bitsPerSample == 16 && channels >= 1 && sampleRate >= 1 &&
               sampleRate <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
};

const unsigned char* bytesAt(std::string_view bytes, std::size_t offset) {
    return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

} // namespace

std::optional<Samples> readWAVSamples(std::string_view bytes) {
    using platform::le16;
    using platform::le32;
    if (bytes.size() < shortestWAV || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return std::nullopt;
    }
    WAVFormat format;
    std::optional<std::string_view> data;
    for (std::size_t offset = 12; !data;) {
        if (bytes.size() - offset < chunkHeader) {
            return std::nullopt;
        }
        const std::string_view id = bytes.substr(offset, 4);
        const std::uint64_t size = le32(bytesAt(bytes, offset + 4));
        const std::size_t body = offset + chunkHeader;
        // Comparing with the bytes that remain, not adding to the offset, keeps a huge declared
        // size from overflowing.
        if (size > bytes.size() - body) {
            return std::nullopt;
        }
        if (id == "fmt " && size >= formatBytes) {
            const auto* at = bytesAt(bytes, body);
            format = {le16(at), le16(at + 2), le32(at + 4), le16(at + 14)};
        } else if (id == "data") {
            data = bytes.substr(body, size);
        }
        // Chunks are padded to an even length: a body of 5 bytes moves the offset by 8 + 5 + 1 =
        // 14.
        offset = body + size + size % 2;
        // An offset past the end would make the subtraction at the top of the loop wrap around. A
        // data chunk already found may lack its pad byte.
        if (!data && offset > bytes.size()) {
            return std::nullopt;
        }
    }
    if (!format.accepted() || data->empty()) {
        return std::nullopt;
    }
    const std::size_t frameBytes = 2 * format.channels;
    // An incomplete last frame is dropped: 10 bytes of stereo at 4 bytes a frame give 2 frames.
    const std::size_t frames = data->size() / frameBytes;
    if (frames == 0) {
        return std::nullopt;
    }
    Samples out{std::vector<float>(frames), static_cast<int>(format.sampleRate)};
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const auto* at = bytesAt(*data, frame * frameBytes);
        std::int64_t sum = 0;
        for (std::size_t channel = 0; channel < format.channels; ++channel) {
            sum += static_cast<std::int16_t>(le16(at + 2 * channel));
        }
        // Channels are averaged to mono and scaled to the range from -1 up to 1: a stereo pair of
        // 16384 and 0 gives 8192, then 0.25.
        out.samples[frame] = static_cast<float>(static_cast<double>(sum) /
                                                static_cast<double>(format.channels) * (1.0 / 32768.0));
    }
    return out;
}

std::optional<std::string> textJSON(std::string_view text) {
    const platform::Json answer = {{"text", text}, {"segments", platform::Json::array({{{"text", text}}})}};
    try {
        // Text that the serializer refuses, such as invalid UTF-8, becomes an empty result and not
        // an exception for the caller.
        return answer.dump();
    } catch (const platform::Json::exception&) {
        return std::nullopt;
    }
}

} // namespace marlet::SherpaEngine
