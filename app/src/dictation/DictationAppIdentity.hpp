#pragma once

#include <optional>
#include <string>

namespace marlet {

// The application a dictation was started in, for learning and the log.
struct DictationAppIdentity {
    std::string bundleIdentifier;
    std::string name;

    // None without a frontmost application.
    static std::optional<DictationAppIdentity> frontmost();
    bool operator==(const DictationAppIdentity&) const = default;
};

} // namespace marlet
