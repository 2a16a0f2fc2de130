#pragma once

#include "platform/foundation/Files.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace marlet {

// The only way diagnostic documents reach and leave the disk. Reading refuses links, other users'
// files, hard-linked files, anything but a regular file and files over the caller's limit; writing
// replaces the target in one rename from a private temporary file beside it, or leaves it untouched.
// Each failure says what went wrong, for the log.
namespace CrashDiagnosticFiles {

enum class Failure { unavailable };

inline constexpr std::size_t maximumRecordBytes = 65536;
inline constexpr std::string_view temporaryPrefix = ".marlet-diagnostic-";

platform::FileResult<std::string> read(const std::filesystem::path& path, std::size_t maximumBytes);
// The identity of the file written, which another program's later write changes. `copy`: where a
// copy of it is kept too (Files::keepCopy).
platform::FileResult<platform::FileIdentity> writeAtomically(std::string_view bytes,
                                                             const std::filesystem::path& path,
                                                             const std::filesystem::path* copy = nullptr);

} // namespace CrashDiagnosticFiles
} // namespace marlet
