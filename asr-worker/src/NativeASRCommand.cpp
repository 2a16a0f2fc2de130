/*
 * Reads fields of a JSON command without throwing on bad input: a missing key, a wrong type or a
 * number out of range gives nullopt, and the caller decides what that means. It also converts PCM
 * bytes to float samples.
 */
#include "NativeASRCommand.hpp"

#include <cmath>

namespace marlet::NativeASRCommand {

namespace {

// A double holds 2^63 exactly but not 2^63 - 1, hence the comparison with >= below.
constexpr double twoTo63 = 9223372036854775808.0;

// A number as a 64-bit integer: whole numbers as they are, others cut to their integer part when
// `fractionAllowed`; none beyond the 64-bit range.
std::optional<std::int64_t> wholeNumber(const Json& command, const char* key, bool fractionAllowed) {
    const auto it = command.find(key);
    if (it == command.end() || !it->is_number()) {
        return std::nullopt;
    }
    // Must come before the signed test, since is_number_integer is also true for unsigned values.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value < static_cast<std::uint64_t>(twoTo63) ? std::optional<std::int64_t>(value)
                                                           : std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<std::int64_t>();
    }
    const double value = it->get<double>();
    const double whole = std::trunc(value);
    // The range is checked before the cast, which is undefined for values that do not fit. 2.7
    // gives none for integer and 2 for integerPart, while 3.0 gives 3 for both.
    if (!std::isfinite(value) || (!fractionAllowed && whole != value) || whole >= twoTo63 ||
        whole < -twoTo63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(whole);
}

} // namespace

std::optional<std::string> string(const Json& command, const char* key) {
    const auto it = command.find(key);
    if (it == command.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::optional<std::int64_t> integer(const Json& command, const char* key) {
    const auto value = wholeNumber(command, key, false);
    return value && *value >= 0 ? value : std::nullopt;
}

std::optional<std::int64_t> integerPart(const Json& command, const char* key) {
    return wholeNumber(command, key, true);
}

bool isAbsolute(const std::optional<std::string>& path) {
    return path && path->starts_with('/');
}

std::vector<float> samples(std::string_view pcm) {
    std::vector<float> out;
    out.reserve(pcm.size() / 2);
    // An odd last byte is dropped.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(pcm[i]);
        const auto hi = static_cast<unsigned char>(pcm[i + 1]);
        // Low byte first: 00 80 becomes 0x8000, then -32768, then -1.0.
        out.push_back(static_cast<float>(static_cast<std::int16_t>(lo | (hi << 8))) / 32768.0f);
    }
    return out;
}

double roundedMilliseconds(double milliseconds) {
    return std::round(milliseconds * 100) / 100;
}

} // namespace marlet::NativeASRCommand
