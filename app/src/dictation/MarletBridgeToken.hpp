#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace marlet {

// The voice bridge's token file, read afresh for each post and never written, logged or kept. It
// counts only as this user's private regular file: it is not followed when it is a link, and it
// must belong to the user, with no permission for group or others, and hold at most 4 KiB.
namespace MarletBridgeToken {

inline constexpr std::size_t largestFile = 4096;

enum class Problem { missing, unreadable, link, notRegular, foreignOwner, openMode, tooLarge, malformed };

// The 64 lower-case hexadecimal digits of the file, white space around them trimmed.
std::expected<std::string, Problem> read(const std::filesystem::path& path);
// The cause for the log, never the content: "missing", "is a symbolic link", ...
std::string describe(Problem problem);

} // namespace MarletBridgeToken
} // namespace marlet
