#pragma once

#include "platform/foundation/FileError.hpp"

#include <filesystem>
#include <optional>

namespace marlet::platform {

// The one rotation of the logs that copies of the app share. Each copy that saw the file grow past
// its limit takes the file's lock (an flock on the descriptor it wrote through) in turn, and only
// one that finds that very file still at the path moves it: the others find the new file there and
// leave it, so no generation is lost to a second rotation.
namespace LogRotation {

// Under the lock of the file open on `fd`, when it is still the file at `path`: moves it to
// `rotated` (the older generation there is let go), or removes it when there is no `rotated`, and
// starts an empty private file at `path`. Whether this call rotated it (not when another copy did);
// a failure when the lock or the move failed (something stands at `rotated`), so that the caller
// can tell why its log grows on. The lock is held until the caller closes `fd`, which it does next.
FileResult<bool> rotate(int fd, const std::filesystem::path& path,
                        const std::optional<std::filesystem::path>& rotated);

} // namespace LogRotation
} // namespace marlet::platform
