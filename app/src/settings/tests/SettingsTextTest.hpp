#pragma once

#include "common/AppLanguage.hpp"
#include "design/V4Palette.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace marlet::testing {

// The installed app with its English and Russian tables, in English unless a test says otherwise,
// with the settings palettes light and dark and windows to show the settings' views in.
class SettingsTextTest : public UiTestOn<InstalledAppTest> {
protected:
    SettingsTextTest() {
        installAppStrings(bundle, {"en", "ru"});
        useLanguage("en");
    }
    static void useLanguage(std::string_view code) {
        // As the settings choose it: the strings tables too, where the bundle has the language.
        if (!AppLanguage::select(code, platform::Defaults::standard())) {
            ASSERT_TRUE(platform::Defaults::standard().set(AppLanguage::defaultsKey, code));
        }
    }
    static std::string hex(platform::ui::Color color) { return color.resolve({}, {}).hex(); }

    V4Palette light = V4Palette::current(platform::ui::ColorScheme::light);
    V4Palette dark = V4Palette::current(platform::ui::ColorScheme::dark);
};

} // namespace marlet::testing
