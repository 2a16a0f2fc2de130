/*
 * Converts between float samples and the bytes of a WAVE file. Reading walks the chunks in order,
 * skips those it does not know, and returns at the first data chunk, which must come after the
 * format chunk. Writing puts a fixed header before the converted samples. Numbers are assembled
 * byte by byte, low byte first, so the result does not depend on the machine's byte order.
 */
#include "ToneWave.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace marlet::tone {

namespace {

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// The caller must have checked that four bytes are there. The unsigned cast stops bytes from 0x80
// up from being sign-extended into the higher ones.
std::uint32_t get32(std::string_view bytes, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return v;
}

std::uint16_t get16(std::string_view bytes, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

constexpr int highestRate = 384000;

} // namespace

std::expected<ToneWave::Audio, std::string> ToneWave::read(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return std::unexpected("not a RIFF/WAVE file");
    }
    bool haveFormat = false;
    Audio audio;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = get32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps `body` within the file, so the subtraction cannot wrap, whereas
        // body + size could where size_t has 32 bits.
        if (size > bytes.size() - body) {
            return std::unexpected("the " + std::string(id) + " chunk runs past the end of the file");
        }
        if (id == "fmt ") {
            // The size test comes first so that the field reads stay inside the chunk.
            if (size < 16 || get16(bytes, body) != 1 || get16(bytes, body + 2) != 1 ||
                get16(bytes, body + 14) != 16) {
                return std::unexpected("not 16-bit mono PCM");
            }
            // Capped before the cast: a stored rate of 4000000000 becomes 384001 and is refused,
            // instead of turning into a negative int.
            audio.sampleRate =
                static_cast<int>(std::min<std::uint32_t>(get32(bytes, body + 4), highestRate + 1));
            if (audio.sampleRate < 1 || audio.sampleRate > highestRate) {
                return std::unexpected("sample rate out of range");
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                return std::unexpected("data before the format chunk");
            }
            audio.samples.reserve(size / 2);
            // An odd last byte is ignored.
            for (size_t i = 0; i + 1 < size; i += 2) {
                audio.samples.push_back(static_cast<std::int16_t>(get16(bytes, body + i)) / 32768.0f);
            }
            return audio;
        }
        // Chunks are padded to an even length: a body of 5 bytes is followed by one pad byte.
        at = body + size + (size % 2);
    }
    return std::unexpected("no data chunk");
}

std::string ToneWave::header(std::uint32_t dataBytes, int sampleRate) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so 44 - 8 = 36 is added to the audio.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    return out;
}

std::string ToneWave::pcm16(std::span<const float> samples) {
    std::string out;
    out.reserve(samples.size() * 2);
    for (float s : samples) {
        // Scaling by 32767 keeps +1 within 16 bits. As read divides by 32768, a sample of 1 comes
        // back as about 0.99997.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

std::expected<void, std::string> ToneWave::write(const std::string& path, std::span<const float> samples,
                                                 int sampleRate) {
    const std::string pcm = pcm16(samples);
    if (auto written =
            platform::OwnFile::write(path, header(static_cast<std::uint32_t>(pcm.size()), sampleRate) + pcm,
                                     platform::OwnFile::readableByAll);
        !written) {
        return std::unexpected(path + ": " + written.error().reason());
    }
    return {};
}

} // namespace marlet::tone
