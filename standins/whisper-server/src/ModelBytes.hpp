#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::standins::whisper {

// The little-endian pieces the model files of the server are made of: written in order, and read
// back with every read checked against the end of the file.
class ModelBytes {
public:
    // "ggml" as the 32-bit value both model layouts begin with.
    static constexpr std::uint32_t magic = 0x67676D6C;

    static void put32(std::string& out, std::uint32_t value);
    static void putText(std::string& out, std::string_view text); // its length, then its bytes

    static std::expected<void, std::string> save(const std::string& path, std::string_view bytes);

    explicit ModelBytes(std::string bytes) : bytes_(std::move(bytes)) {}

    static std::expected<ModelBytes, std::string> load(const std::string& path);

    std::optional<std::uint32_t> take32();
    std::optional<std::string_view> take(std::uint64_t count);
    std::optional<std::string_view> takeText(); // a 32-bit length below 2^31, then the bytes
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::string bytes_;
    size_t at_ = 0;
};

} // namespace marlet::standins::whisper
