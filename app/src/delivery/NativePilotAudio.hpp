#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The PCM of a capture file: the app identifies a recording's audio by these bytes alone.
namespace NativePilotAudio {

// The bytes of the "data" chunk of a RIFF/WAVE file whose last "fmt " chunk before it describes
// 16 kHz mono 16-bit PCM; none for any other file, an empty or odd-sized data chunk, or a chunk
// that runs past the end of the bytes (a file still being written).
std::optional<std::string> pcmData(std::string_view wav);

} // namespace NativePilotAudio
} // namespace marlet
