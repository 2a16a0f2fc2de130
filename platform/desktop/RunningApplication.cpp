/*
 * Converts an application snapshot to JSON and back. Optional fields without a value are left out
 * of the object, and only the pid and the activation policy are required when reading one.
 */
#include "platform/desktop/RunningApplication.hpp"

namespace marlet::platform {

Json RunningApplication::toJson() const {
    // The policy travels as its enum number, so accessory is written as 1.
    Json json = {{"pid", pid},
                 {"activationPolicy", static_cast<int>(activationPolicy)},
                 {"isTerminated", isTerminated},
                 {"isActive", isActive},
                 {"isHidden", isHidden}};
    if (bundleIdentifier) {
        json["bundleIdentifier"] = *bundleIdentifier;
    }
    if (localizedName) {
        json["localizedName"] = *localizedName;
    }
    if (launchDate) {
        json["launchDate"] = launchDate->sinceReference;
    }
    if (bundlePath) {
        json["bundlePath"] = *bundlePath;
    }
    if (executablePath) {
        json["executablePath"] = *executablePath;
    }
    return json;
}

std::optional<RunningApplication> RunningApplication::fromJson(const Json& json) {
    auto pid = jsonInt(json, "pid");
    auto policy = jsonInt(json, "activationPolicy");
    // The range is checked before the cast below, since only 0 to 2 name a policy: a value of 3
    // rejects the whole object.
    if (!pid || !policy || *policy < 0 || *policy > 2) {
        return std::nullopt;
    }
    RunningApplication app;
    app.pid = static_cast<int>(*pid);
    app.activationPolicy = static_cast<ActivationPolicy>(*policy);
    app.bundleIdentifier = jsonString(json, "bundleIdentifier");
    app.localizedName = jsonString(json, "localizedName");
    if (auto date = jsonDouble(json, "launchDate")) {
        app.launchDate = Date{*date};
    }
    app.bundlePath = jsonString(json, "bundlePath");
    app.executablePath = jsonString(json, "executablePath");
    // The three flags fall back to false, matching the struct's defaults, so an object without
    // them is still accepted.
    app.isTerminated = jsonBool(json, "isTerminated").value_or(false);
    app.isActive = jsonBool(json, "isActive").value_or(false);
    app.isHidden = jsonBool(json, "isHidden").value_or(false);
    return app;
}

} // namespace marlet::platform
