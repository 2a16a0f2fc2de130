#pragma once

#include <optional>
#include <string>

namespace marlet::VoiceSplitterNotice {

// Whether the far side's voices can be split now, once the models are downloaded, at the next
// recording, or not on this Mac.
enum class State { ready, downloading, absent, unavailable };

// Main queue: it reads the installer.
State state();
State stateFor(bool ready, bool downloading, bool canDownload);
// The sentence for `state`, only when both conditions hold.
std::optional<std::string> text(bool first, bool second, State state);

} // namespace marlet::VoiceSplitterNotice
