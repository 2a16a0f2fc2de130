#pragma once

#include "platform/foundation/Json.hpp"

#include <filesystem>

namespace marlet::FeedbackBundleInfo {

// The Info dictionary of an application bundle ("Contents/Info.plist"); an empty object when the
// file is missing, unreadable or not a dictionary.
platform::Json read(const std::filesystem::path& bundle);

} // namespace marlet::FeedbackBundleInfo
