#pragma once

#include "common/V4Text.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The privacy permissions the app needs: where each is granted in System Settings, the texts that
// tell the person how, and the one request behind every grant button.
class PrivacyPermission {
public:
    enum Kind { microphone, accessibility, screenRecording };

    static constexpr std::array allCases{microphone, accessibility, screenRecording};

    // Posted (default center) right before a pane opens, with the permission's raw value under
    // "permission" in the user info.
    static constexpr std::string_view settingsWillOpenNotification = "PrivacyPermission.settingsWillOpen";

    constexpr PrivacyPermission(Kind kind) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    // The System Settings anchor: "Privacy_Microphone", "Privacy_Accessibility", "Privacy_ScreenCapture".
    std::string_view rawValue() const;
    static std::optional<PrivacyPermission> parse(std::string_view raw);

    std::string settingsURL() const;
    V4Text title() const;
    // The name System Settings shows, which for screen recording changed with macOS 15.
    V4Text systemTitle() const;
    // "Privacy & Security → <systemTitle>", the arrow reversed right to left.
    std::string settingsPath() const;
    // How to grant the permission to the running build, rendered.
    std::string instructions() const;

    // Opens the pane, after telling who must prepare for the change (the input tap removes its taps
    // before the Accessibility pane opens, so they are rebuilt after it). The workspace's answer.
    bool openSettings() const;
    // Main thread.
    void request() const;

private:
    Kind kind_;
};

} // namespace marlet
