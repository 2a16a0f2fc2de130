/*
 * Takes addresses of one scheme, records what follows the question mark as the shown page, then
 * activates the remembered application or launches one. The accessibility prompt runs through the
 * same path, while the switch acts on the desktop's permissions directly.
 */
#include "platform/desktop/SystemSettings.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet::platform {

bool SystemSettings::open(const std::string& url) {
    if (!url.starts_with(scheme)) {
        return false;
    }
    const auto query = url.find('?');
    std::shared_ptr<StandInApp> app;
    {
        // The lock ends with this block, so the workspace calls below run without it. An address
        // with no question mark sets an empty page, not none.
        std::lock_guard lock(mutex_);
        page_ = query == std::string::npos ? std::string() : url.substr(query + 1);
        app = app_;
    }
    // A remembered application that no longer runs falls through to a launch, which replaces it.
    if (app && desktop_.workspace().runningApplication(app->pid())) {
        desktop_.workspace().activate(app->pid());
        return true;
    }
    StandInApp::Profile profile;
    profile.bundleIdentifier = std::string(bundleIdentifier);
    profile.localizedName = "System Settings";
    profile.bundlePath = "/System/Applications/System Settings.app";
    app = desktop_.workspace().launch(std::move(profile));
    std::lock_guard lock(mutex_);
    app_ = app;
    return true;
}

std::optional<std::string> SystemSettings::shownPage() const {
    std::lock_guard lock(mutex_);
    return page_;
}

std::shared_ptr<StandInApp> SystemSettings::app() const {
    std::lock_guard lock(mutex_);
    return app_;
}

void SystemSettings::setAccessibilitySwitch(bool on) {
    desktop_.permissions().setAccessibilityTrusted(on);
}

void SystemSettings::followAccessibilityPrompt() {
    (void)open(std::string(scheme) + "com.apple.preference.security?Privacy_Accessibility");
}

} // namespace marlet::platform
