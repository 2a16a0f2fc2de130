#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// A UUID as a value: its 16 bytes. Read from the canonical 8-4-4-4-12 text in either letter case,
// written in lower case, which is the form the app's own records and requests carry.
class Uuid {
public:
    Uuid() = default; // the nil UUID, all zero
    // A random (version 4) UUID from the secure generator.
    static Uuid random();
    // A version 4 UUID for what only has to be told apart, not guessed: a prefix of 60 random bits
    // drawn once from the secure generator (and again in a forked child) and a counter, so no two of
    // one process are equal and those of two processes differ but by one chance in 2^60. Far cheaper
    // than `random()`, for hot paths; never for a secret or a token.
    static Uuid unique();
    // None for anything but the canonical text (36 characters, hyphens at 8, 13, 18 and 23).
    static std::optional<Uuid> parse(std::string_view text);

    std::string text() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    bool operator==(const Uuid&) const = default;
    auto operator<=>(const Uuid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace marlet::platform
