#pragma once

#include "common/AppLanguage.hpp"
#include "design/V4Palette.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <memory>
#include <string_view>

namespace marlet::testing {

// The settings window's model and interface state in the installed app with its English and Russian
// tables, the interface in English; the rail or the root shown in a window of their own.
class SettingsWindowTest : public UiTestOn<InstalledAppTest> {
protected:
    SettingsWindowTest() {
        installAppStrings(bundle, {"en", "ru"});
        language("en");
    }
    static void language(std::string_view code) {
        (void)AppLanguage::select(code, platform::Defaults::standard());
    }
    bool shows(platform::ui::HostingWindow& host, std::string_view identifierOrText) {
        return host.find(identifierOrText) != nullptr || host.findText(identifierOrText) != nullptr;
    }

    PrefsState st;
    V4State v4;
    V4Palette light = V4Palette::current(platform::ui::ColorScheme::light);
    V4Palette dark = V4Palette::current(platform::ui::ColorScheme::dark);
};

} // namespace marlet::testing
