#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The release notes of this version: one Markdown file per interface language in the bundle's
// "release-notes" folder, English as the fallback.
namespace BundledReleaseNotes {

inline constexpr std::string_view folderName = "release-notes";

std::optional<std::filesystem::path> folderURL();
std::vector<std::string> notes();
std::vector<std::string> notes(std::string_view language, const std::optional<std::filesystem::path>& folder);

} // namespace BundledReleaseNotes
} // namespace marlet
