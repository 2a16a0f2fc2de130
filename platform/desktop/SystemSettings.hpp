#pragma once

#include "platform/desktop/StandInApp.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

class Desktop;

// The stand-in System Settings: an address of its scheme launches it, brings it to the front and
// shows that privacy page; its Accessibility list holds this process's switch, which the person
// turns (the process then is trusted, or no longer); the system's accessibility prompt leads here.
class SystemSettings {
public:
    static constexpr std::string_view bundleIdentifier = "com.apple.systempreferences";
    static constexpr std::string_view scheme = "x-apple.systempreferences:";

    explicit SystemSettings(Desktop& desktop) : desktop_(desktop) {}

    // False, doing nothing, for an address of another scheme.
    bool open(const std::string& url);
    // The anchor of the page shown ("Privacy_Accessibility"); none before the first address.
    std::optional<std::string> shownPage() const;
    std::shared_ptr<StandInApp> app() const;

    // Tests play the person: the switch in the Accessibility list, and the prompt's button.
    void setAccessibilitySwitch(bool on);
    void followAccessibilityPrompt();

private:
    Desktop& desktop_;
    mutable std::mutex mutex_;
    std::shared_ptr<StandInApp> app_;
    std::optional<std::string> page_;
};

} // namespace marlet::platform
