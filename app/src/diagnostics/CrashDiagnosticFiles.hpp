#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace marlet {

// The only way diagnostic documents reach and leave the disk. Reading refuses links, other users'
// files, hard-linked files and files over the caller's limit; writing replaces the target in one
// rename from a private temporary file beside it, or leaves it untouched.
namespace CrashDiagnosticFiles {

enum class Failure { unavailable };

inline constexpr std::size_t maximumRecordBytes = 65536;
inline constexpr std::string_view temporaryPrefix = ".marlet-diagnostic-";

std::expected<std::string, Failure> read(const std::filesystem::path& path, std::size_t maximumBytes);
std::expected<void, Failure> writeAtomically(std::string_view bytes, const std::filesystem::path& path);

} // namespace CrashDiagnosticFiles
} // namespace marlet
