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

    // Opens the pane; for Accessibility the event taps are removed first so they are rebuilt after
    // the change. The workspace's answer.
    bool openSettings() const;
    // Main thread.
    void request() const;

private:
    Kind kind_;
};

} // namespace marlet
