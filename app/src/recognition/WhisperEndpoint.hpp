#pragma once

#include "dictation/SileroVAD.hpp" // whisperVADModelFileName, the server's silence-gate weights too

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Where Whisper requests go, and the server constants beside them.

// MARLET_SERVER as the process had it at first use. Outside developer builds only a loopback
// address is taken: recordings never leave the machine on an environment variable's word.
std::optional<std::string> whisperServerOverride();
// The override's port (8910 when it names none or does not parse); none without an override.
std::optional<int> whisperServerOverridePort();
// The override as it stands, else the loopback server on the launcher's port.
std::string localWhisperInferenceURL();
// The loopback server's root on the launcher's port, whatever the override.
std::string localWhisperBaseURL();
std::string whisperServerLogPath();

inline constexpr std::array<std::string_view, 8> whisperServerVADArguments = {"--vad-threshold",
                                                                              "0.15",
                                                                              "--vad-speech-pad-ms",
                                                                              "1000",
                                                                              "--vad-min-speech-duration-ms",
                                                                              "250",
                                                                              "--vad-min-silence-duration-ms",
                                                                              "400"};
// The no-speech probability above which a segment counts as invented.
inline constexpr double whisperNoSpeechCeiling = 0.6;

// Whether a MARLET_SERVER value is taken: any in a developer build, else only a loopback address.
bool acceptsServerOverride(std::string_view value, bool developerBuild);
// The port a MARLET_SERVER value names, 8910 when it names none or is not an address.
int serverOverridePort(std::string_view value);

} // namespace marlet
