#pragma once

#include <functional>
#include <string>
#include <vector>

namespace marlet::MeetingPreflight {

// One line of readiness: whether it holds and whether a recording cannot work without it.
struct Check {
    std::string name;
    bool ok = false;
    bool fatal = false;
    std::string detail;
    bool operator==(const Check&) const = default;
};

// Whether the Whisper server answers now; may block its thread for up to 3 s. Replaceable.
std::function<bool()>& whisperAnswers();

// Every check in its fixed order; only reads. May block for up to 3 s, so never on the main thread
// of a running app.
std::vector<Check> checks();
// The readiness report over `checks`, failing checks first.
std::string report(const std::vector<Check>& checks);
std::string report();
// The start's log of the failing checks, run on a utility queue so that the Whisper probe never
// holds the main thread.
void logFailingInBackground();

} // namespace marlet::MeetingPreflight
