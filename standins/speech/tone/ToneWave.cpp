#include "ToneWave.hpp"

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

} // namespace

std::string ToneWave::header(std::uint32_t dataBytes, int sampleRate) {
    std::string out = "RIFF";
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
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

std::expected<void, std::string> ToneWave::write(const std::string& path, std::span<const float> samples,
                                                 int sampleRate) {
    const std::string pcm = pcm16(samples);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << header(static_cast<std::uint32_t>(pcm.size()), sampleRate) << pcm;
    file.close();
    if (!file) {
        return std::unexpected(path + ": " + std::strerror(errno));
    }
    return {};
}

} // namespace marlet::tone
