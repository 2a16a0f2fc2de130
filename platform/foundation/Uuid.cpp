#include "platform/foundation/Uuid.hpp"

#include "platform/foundation/Crypto.hpp"

namespace marlet::platform {
namespace {

constexpr std::size_t textLength = 36;

bool isHyphenAt(std::size_t at) {
    return at == 8 || at == 13 || at == 18 || at == 23;
}

std::optional<std::uint8_t> hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

} // namespace

Uuid Uuid::random() {
    const std::string raw = Crypto::randomBytes(16);
    Uuid uuid;
    for (std::size_t at = 0; at < uuid.bytes_.size(); ++at) {
        uuid.bytes_[at] = static_cast<std::uint8_t>(raw[at]);
    }
    uuid.bytes_[6] = static_cast<std::uint8_t>((uuid.bytes_[6] & 0x0F) | 0x40); // version 4
    uuid.bytes_[8] = static_cast<std::uint8_t>((uuid.bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != textLength) {
        return std::nullopt;
    }
    Uuid uuid;
    std::size_t nibble = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (isHyphenAt(at)) {
            if (text[at] != '-') {
                return std::nullopt;
            }
            continue;
        }
        auto value = hexDigitValue(text[at]);
        if (!value) {
            return std::nullopt;
        }
        auto& byte = uuid.bytes_[nibble / 2];
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? *value << 4 : byte | *value);
        ++nibble;
    }
    return uuid;
}

std::string Uuid::text() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(textLength);
    for (std::size_t at = 0; at < bytes_.size(); ++at) {
        if (at == 4 || at == 6 || at == 8 || at == 10) {
            text += '-';
        }
        text += digits[bytes_[at] >> 4];
        text += digits[bytes_[at] & 0x0F];
    }
    return text;
}

} // namespace marlet::platform
