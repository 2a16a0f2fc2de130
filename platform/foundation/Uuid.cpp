#include "platform/foundation/Uuid.hpp"

#include "platform/foundation/Crypto.hpp"

#include <atomic>
#include <pthread.h>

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

void setVersion4(std::array<std::uint8_t, 16>& bytes) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
}

// The process's prefix (0 until drawn) and how many unique ones it gave. A forked child lets the
// prefix go, so that it never repeats its parent's ids; the count goes on.
struct UniqueIds {
    std::atomic<std::uint64_t> prefix{0};
    std::atomic<std::uint64_t> count{0};

    UniqueIds() {
        ::pthread_atfork(nullptr, nullptr, [] { uniqueIds().prefix.store(0, std::memory_order_relaxed); });
    }

    static UniqueIds& uniqueIds() {
        static UniqueIds ids;
        return ids;
    }

    std::uint64_t currentPrefix() {
        std::uint64_t current = prefix.load(std::memory_order_relaxed);
        if (current != 0) {
            return current;
        }
        std::uint64_t drawn = 0;
        for (char byte : Crypto::randomBytes(8)) {
            drawn = drawn << 8 | static_cast<unsigned char>(byte);
        }
        // The version's four bits (in the UUID's byte 6) make a drawn prefix never 0.
        drawn = (drawn & ~std::uint64_t{0xF000}) | 0x4000;
        // Threads that drew at once agree on the first one stored.
        return prefix.compare_exchange_strong(current, drawn, std::memory_order_relaxed) ? drawn : current;
    }
};

} // namespace

Uuid Uuid::unique() {
    UniqueIds& ids = UniqueIds::uniqueIds();
    const std::uint64_t prefix = ids.currentPrefix();
    const std::uint64_t count = ids.count.fetch_add(1, std::memory_order_relaxed);
    Uuid uuid;
    for (std::size_t at = 0; at < 8; ++at) {
        uuid.bytes_[at] = static_cast<std::uint8_t>(prefix >> (56 - 8 * at));
        uuid.bytes_[8 + at] = static_cast<std::uint8_t>(count >> (56 - 8 * at));
    }
    // The variant's two bits take the count's highest, which 2^62 ids never reach.
    setVersion4(uuid.bytes_);
    return uuid;
}

Uuid Uuid::random() {
    const std::string raw = Crypto::randomBytes(16);
    Uuid uuid;
    for (std::size_t at = 0; at < uuid.bytes_.size(); ++at) {
        uuid.bytes_[at] = static_cast<std::uint8_t>(raw[at]);
    }
    setVersion4(uuid.bytes_);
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
