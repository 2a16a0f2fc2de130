/*
 * Builds the worker's request lines as JSON objects, each with an `op` and the session or job
 * `id`, and reads integers out of its events without wrapping or rounding. The builders check
 * nothing, so callers must pass values that belong together, such as a byte count and the digest
 * of the same bytes.
 */
#include "recognition/NativePilotProtocol.hpp"

#include <cmath>

namespace marlet::NativePilotProtocol {

Json start(const std::string& id, const std::string& path, const std::optional<std::string>& language,
           std::optional<bool> silenceFlush) {
    Json request{{"op", "start"}, {"id", id}, {"path", path}, {"language", language.value_or("auto")}};
    // An unset flag leaves the key out, which is not the same request as sending false.
    if (silenceFlush) {
        request["silence_flush"] = *silenceFlush;
    }
    return request;
}

Json finish(const std::string& id, std::int64_t bytes, const std::string& sha256) {
    return Json{{"op", "finish"}, {"id", id}, {"bytes", bytes}, {"sha256", sha256}};
}

Json cancel(const std::string& id) {
    return Json{{"op", "cancel"}, {"id", id}};
}

Json decode(const std::string& id, const std::string& path, std::int64_t offset, std::int64_t bytes,
            const std::string& sha256) {
    return Json{{"op", "decode"},   {"id", id},       {"path", path},
                {"offset", offset}, {"bytes", bytes}, {"sha256", sha256}};
}

Json draft(const std::string& id, const std::string& path, std::int64_t offset) {
    return Json{{"op", "draft"}, {"id", id}, {"path", path}, {"offset", offset}};
}

Json undraft(const std::string& id) {
    return Json{{"op", "undraft"}, {"id", id}};
}

std::optional<std::int64_t> integer(const Json& value) {
    // Must come before the signed test, which is also true for unsigned values:
    // 9223372036854775808 would pass there and turn negative in the conversion.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        return unsignedValue <= static_cast<std::uint64_t>(INT64_MAX)
                   ? std::optional(static_cast<std::int64_t>(unsignedValue))
                   : std::nullopt;
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // 64000.0 gives 64000; 0.5 differs from its truncated 0 and gives none. The range is
        // tested before the cast because casting a double outside it is undefined.
        const double number = value.get<double>();
        // 2^63 itself is out of range; the largest double below it is not.
        if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
            number < 9223372036854775808.0) {
            return static_cast<std::int64_t>(number);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> integer(const Json& object, std::string_view key) {
    // An array or a plain value gives none, just as an object without the key does.
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto found = object.find(key);
    return found == object.end() ? std::nullopt : integer(*found);
}

} // namespace marlet::NativePilotProtocol
