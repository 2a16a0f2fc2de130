#pragma once

#include "platform/foundation/Defaults.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace marlet {

// A stored setting the app could not read is kept before a write replaces it, so that the person's
// entries are not lost with it: "<key>.corrupt-<n>.json" (0600) in the app data folder, with the first
// n that names nothing yet. A data value is kept as its bytes, any other as its JSON. One log line
// names the key and the file, never the content.
namespace UnreadableSetting {

std::optional<std::filesystem::path> keepCopy(std::string_view key, const platform::Defaults::Value& value);

} // namespace UnreadableSetting
} // namespace marlet
