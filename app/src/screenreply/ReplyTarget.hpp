#pragma once

#include <optional>
#include <string>

namespace marlet {

// The application a command recording replies to, taken when the key went down, so that the reply
// goes where the person started speaking rather than wherever is in front when recognition ends.
struct ReplyTarget {
    int pid = 0;
    // "pid.<pid>" when the application has none.
    std::string bundleID;
    std::string appName;

    bool operator==(const ReplyTarget&) const = default;

    // The frontmost application, unless it is this one or a system application that never takes
    // replies (login window, security agent, system UI server).
    static std::optional<ReplyTarget> captureFrontmost();
    static bool isRunning(const ReplyTarget& target);
    static bool isExcluded(const std::string& bundleID);
};

} // namespace marlet
