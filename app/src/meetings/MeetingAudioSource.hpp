#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::MeetingAudioSource {

// An application whose process plays audio.
struct AudioApp {
    std::string name;
    std::string bundleID; // empty when the application has none
    int pid = 0;
    bool operator==(const AudioApp&) const = default;
};

// The bundle identifiers of the call and browser applications whose sound a meeting records.
const std::set<std::string>& callAppIdentifiers();
// The applications playing audio now, each once, in the order of the system's process objects.
std::vector<AudioApp> processList();
// The application that owns process `pid`: its own, a browser's for its web content, or the first
// of up to four ancestors that is one.
std::optional<AudioApp> owningApp(int pid);
// The process of the call application that plays audio now, if any.
std::optional<int> findCallProcess();
// The name of the call application that plays audio now, if any.
std::optional<std::string> callAppName();
// The parent of process `pid`, if it can be read.
std::optional<int> parentProcess(int pid);

} // namespace marlet::MeetingAudioSource
