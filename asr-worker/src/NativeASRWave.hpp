#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace marlet::NativeASRWave {

// Where the 16-bit PCM of a capture file begins, from the file's first bytes: none while the header
// is still incomplete in them; throws a NativeASRWorkerFailure ("unsupported-wave",
// "missing-pcm-format", "invalid-format", "unsupported-pcm") for a file the worker cannot read.
std::optional<std::int64_t> dataOffset(std::span<const char> bytes);

} // namespace marlet::NativeASRWave
