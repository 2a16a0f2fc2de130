#pragma once

#include "platform/foundation/Json.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>
#include <string>

namespace marlet::platform {

// How an application presents itself: regular applications have a Dock icon and menus, accessory ones
// live in the menu bar, prohibited ones show nothing.
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

// What the workspace reports of one running application at the moment it is asked.
struct RunningApplication {
    int pid = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    std::optional<Date> launchDate;
    std::optional<std::string> bundlePath; // the path of its bundle URL, e.g. "/Applications/TextEdit.app"
    std::optional<std::string> executablePath;
    bool isTerminated = false;
    bool isActive = false;
    bool isHidden = false;

    bool operator==(const RunningApplication&) const = default;

    // The form a workspace notification carries it in, under Workspace::applicationKey.
    Json toJson() const;
    static std::optional<RunningApplication> fromJson(const Json& json);
};

} // namespace marlet::platform
