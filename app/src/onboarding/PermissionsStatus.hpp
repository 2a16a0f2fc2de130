#pragma once

#include "onboarding/AccessibilityHandoff.hpp"
#include "platform/desktop/Permissions.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Published.hpp"

#include <functional>
#include <optional>

namespace marlet {

// The two permissions dictation needs, as the tour shows them: the microphone and the process's
// accessibility trust, with the hand-off that is out with the person and whether the system's
// one-time prompt was already used. Each grant callback fires once per change from not granted to
// granted, inside the refresh that sees it, after the flags were updated. Main thread.
class PermissionsStatus {
public:
    using Handoff = std::optional<AccessibilityHandoff>;

    // `prompted` none: read from the accessibility milestone in `defaults`.
    explicit PermissionsStatus(platform::Defaults& defaults, std::optional<bool> prompted = std::nullopt,
                               platform::Permissions* permissions = nullptr);
    PermissionsStatus(const PermissionsStatus&) = delete;
    PermissionsStatus& operator=(const PermissionsStatus&) = delete;

    // Views read these; the controller writes `axRaised` when it raises a hand-off.
    platform::ui::Published<bool> micGranted{false};
    platform::ui::Published<bool> micDenied{false}; // denied or restricted
    platform::ui::Published<bool> axGranted{false};
    platform::ui::Published<Handoff> axRaised;
    platform::ui::Published<bool> axPrompted{false};

    std::function<void()> onMicrophoneGranted;
    // With the hand-off that was out when the trust arrived.
    std::function<void(Handoff raised)> onAccessibilityGranted;

    platform::Defaults& defaults() const { return defaults_; }

    // Reads the microphone, then the trust (asked without a prompt).
    void refresh();
    // One trust reading: a refusal leaves a hand-off that is out as it is.
    void refreshAccessibility(bool trusted);
    // The memory that the system prompt was raised, kept across launches.
    void markAccessibilityPrompted();

    bool isHandoffRaised() const { return axRaised.get().has_value(); }
    // What the accessibility card offers: the raised hand-off, else the one a request would raise.
    Handoff nextHandoff() const;
    bool allGranted() const { return micGranted.get() && axGranted.get(); }

private:
    platform::Permissions& permissions() const;

    platform::Defaults& defaults_;
    platform::Permissions* permissions_;
};

} // namespace marlet
