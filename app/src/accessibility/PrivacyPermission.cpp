#include "accessibility/PrivacyPermission.hpp"

#include "accessibility/ScreenRecordingAccess.hpp"
#include "common/AppIdentity.hpp"
#include "common/AppLanguage.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

constexpr platform::RawValues<PrivacyPermission::Kind, 3> anchors{{{
    {PrivacyPermission::microphone, "Privacy_Microphone"},
    {PrivacyPermission::accessibility, "Privacy_Accessibility"},
    {PrivacyPermission::screenRecording, "Privacy_ScreenCapture"},
}}};

} // namespace

std::string_view PrivacyPermission::rawValue() const {
    return anchors.rawValue(kind_);
}

std::optional<PrivacyPermission> PrivacyPermission::parse(std::string_view raw) {
    if (auto kind = anchors.parse(raw)) {
        return PrivacyPermission(*kind);
    }
    return std::nullopt;
}

std::string PrivacyPermission::settingsURL() const {
    return "x-apple.systempreferences:com.apple.preference.security?" + std::string(rawValue());
}

V4Text PrivacyPermission::title() const {
    switch (kind_) {
    case microphone:
        return V4Text("Microphone");
    case accessibility:
        return V4Text("Accessibility");
    case screenRecording:
        return V4Text("Screen Recording");
    }
    return V4Text("");
}

V4Text PrivacyPermission::systemTitle() const {
    bool renamed =
        platform::Desktop::current().operatingSystemVersion() >= platform::OperatingSystemVersion{15, 0, 0};
    return kind_ == screenRecording && renamed ? V4Text("Screen & System Audio Recording") : title();
}

std::string PrivacyPermission::settingsPath() const {
    return V4Text("Privacy & Security").resolved() + (RTL::isActive() ? " ← " : " → ") +
           systemTitle().resolved();
}

std::string PrivacyPermission::instructions() const {
    std::string name = AppIdentity::current().name;
    std::string head = V4Text("Open %@ and turn on %@. Permission is checked automatically.")
                           .filled({settingsPath(), name})
                           .resolved();
    switch (kind_) {
    case accessibility:
        return head + " " +
               V4Text("Missing from the list? Click + and choose %@. Marlet and Marlet Local have separate "
                      "permissions; choose the name shown here.")
                   .filled({"/Applications/" + name + ".app"})
                   .resolved();
    case screenRecording:
        return head + " " + V4Text("macOS then asks to reopen %@.").filled({name}).resolved();
    case microphone:
        break;
    }
    return head;
}

bool PrivacyPermission::openSettings() const {
    platform::NotificationCenter::defaultCenter().post(
        settingsWillOpenNotification, nullptr, platform::Json{{"permission", std::string(rawValue())}});
    return platform::Desktop::current().workspace().openURL(settingsURL());
}

void PrivacyPermission::request() const {
    auto& permissions = platform::Desktop::current().permissions();
    switch (kind_) {
    case microphone:
        if (permissions.microphoneStatus() == platform::Permissions::MicrophoneStatus::notDetermined) {
            // The answer is read again where the permission status is shown.
            permissions.requestMicrophoneAccess([](bool) {});
            return;
        }
        (void)openSettings();
        return;
    case accessibility:
        (void)openSettings();
        return;
    case screenRecording:
        if (ScreenRecordingAccess::wasRequested()) {
            (void)openSettings();
            return;
        }
        (void)platform::Defaults::standard().set(ScreenRecordingAccess::requestedKey, true);
        bool granted = permissions.requestScreenCapture();
        Log::write("screen recording: asked macOS (a press on " + std::string(rawValue()) +
                   "), granted now: " + (granted ? "true" : "false"));
        return;
    }
}

} // namespace marlet
