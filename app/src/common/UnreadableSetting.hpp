#pragma once

#include "platform/foundation/Defaults.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// A stored setting the app could not read is kept before a write replaces it, so that the person's
// entries are not lost with it: "<key>.corrupt-<n>.json" (0600) in the app data folder, with the first
// n that names nothing yet. A data value is kept as its bytes, any other as its JSON.
namespace UnreadableSetting {

// One log line names the key and the file, never the content.
std::optional<std::filesystem::path> keepCopy(std::string_view key, const platform::Defaults::Value& value);
// The bytes kept without a line, for callers that write their own; the error is why they were not.
std::expected<std::filesystem::path, std::string> keepBytes(std::string_view key, std::string_view bytes);

} // namespace UnreadableSetting
} // namespace marlet
