#pragma once

#include <optional>
#include <string>

namespace marlet {

// Where a dictation was spoken: the frontmost application when the dictation key went down. It
// travels with the dictation into preparation, learning and the recognition prompt.
struct DictationContext {
    std::string bundleID;
    std::string appName;

    // None without a frontmost application. An application without a bundle identifier is named by
    // its process ("pid.<n>"), one without a name by the interface's word for an application.
    static std::optional<DictationContext> frontmost();
    bool operator==(const DictationContext&) const = default;
};

} // namespace marlet
