#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The request lines the app writes to the recognition worker, and how it reads the numbers of the
// worker's events.
namespace NativePilotProtocol {

using Json = platform::Json;

// "language" is the code or "auto"; "silence_flush" only when given.
Json start(const std::string& id, const std::string& path, const std::optional<std::string>& language,
           std::optional<bool> silenceFlush);
Json finish(const std::string& id, std::int64_t bytes, const std::string& sha256);
Json cancel(const std::string& id);
Json decode(const std::string& id, const std::string& path, std::int64_t offset, std::int64_t bytes,
            const std::string& sha256);
Json draft(const std::string& id, const std::string& path, std::int64_t offset);
Json undraft(const std::string& id);

// A member read as an integer: any integral number (64000 and 64000.0 alike); none for another type,
// a fraction or a value beyond 64 bits.
std::optional<std::int64_t> integer(const Json& object, std::string_view key);
std::optional<std::int64_t> integer(const Json& value);

} // namespace NativePilotProtocol
} // namespace marlet
