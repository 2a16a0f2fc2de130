/*
 * Writes and reads length-prefixed binary data held in memory. Loading takes in the whole file,
 * and the take methods then move a cursor through it, returning nullopt when too few bytes are
 * left. The views they return point into the object's own buffer and must not outlive it.
 */
#include "ModelBytes.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace marlet::standins::whisper {

void ModelBytes::put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Shifting fixes the byte order whatever the host's is: 0x67676D6C is written as 6C 6D 67
        // 67.
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void ModelBytes::putText(std::string& out, std::string_view text) {
    put32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

std::expected<ModelBytes, std::string> ModelBytes::load(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::unexpected(path + ": " + (error ? error.message() : "not a regular file"));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::unexpected(path + ": " + std::strerror(errno));
    }
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::unexpected(path + ": read error");
    }
    return ModelBytes(std::move(bytes));
}

std::expected<void, std::string> ModelBytes::save(const std::string& path, std::string_view bytes) {
    if (auto written = platform::OwnFile::write(path, bytes, platform::OwnFile::readableByAll); !written) {
        return std::unexpected(path + ": " + written.error().reason());
    }
    return {};
}

std::optional<std::uint32_t> ModelBytes::take32() {
    const auto bytes = take(4);
    if (!bytes) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Builds the value from the highest byte down. The cast matters where char is signed,
        // since a byte such as 0x80 would otherwise set all the bits above it.
        value = (value << 8) | static_cast<unsigned char>((*bytes)[i]);
    }
    return value;
}

std::optional<std::string_view> ModelBytes::take(std::uint64_t count) {
    // Compares with what is left instead of adding to the cursor, because at_ + count could wrap
    // for a huge count. at_ never passes the size, so the subtraction cannot wrap. A refused read
    // leaves the cursor in place.
    if (count > bytes_.size() - at_) {
        return std::nullopt;
    }
    const std::string_view out(bytes_.data() + at_, count);
    at_ += count;
    return out;
}

std::optional<std::string_view> ModelBytes::takeText() {
    // When the length is read but the bytes are not there, the cursor stays behind the length.
    const auto length = take32();
    if (!length || *length >= (1u << 31)) {
        return std::nullopt;
    }
    return take(*length);
}

} // namespace marlet::standins::whisper
