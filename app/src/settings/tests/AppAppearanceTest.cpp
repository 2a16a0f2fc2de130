/*
 * Checks how stored text turns into the app's appearance and orb style, and how macOS is judged to
 * be dark. Each case writes its value into the standard defaults and then reads it back through
 * the settings code, so the write must come before the read.
 */
#include "settings/AppAppearance.hpp"

#include "platform/foundation/Defaults.hpp"
#include "settings/MacSystemAppearance.hpp"
#include "settings/OrbStyle.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace marlet {
namespace {

using platform::Defaults;
using platform::ui::ColorScheme;

class AppAppearanceTest : public testing::InstalledAppTest {
protected:
    // An absent value removes the key, so nothing stored by an earlier case is still there to be
    // read.
    static void store(std::string_view key, const std::optional<std::string>& raw) {
        if (raw) {
            (void)Defaults::standard().set(key, *raw);
        } else {
            (void)Defaults::standard().remove(key);
        }
    }
};

TEST_F(AppAppearanceTest, OnlyTheExactRawValuesReadAsTheirCase) {
    const std::pair<std::optional<std::string>, AppAppearance> appearances[] = {
        {std::nullopt, AppAppearance::system}, {"", AppAppearance::system},
        {"System", AppAppearance::system},     {"Dark", AppAppearance::system},
        {"night", AppAppearance::system},      {"dark", AppAppearance::dark},
        {"light", AppAppearance::light},
    };
    for (const auto& [raw, appearance] : appearances) {
        store(Appearance::key, raw);
        EXPECT_EQ(Appearance::current(), appearance) << raw.value_or("(absent)");
    }
    const std::pair<std::optional<std::string>, AppOrbStyle> orbs[] = {
        {std::nullopt, AppOrbStyle::light}, {"light", AppOrbStyle::light}, {"Water", AppOrbStyle::light},
        {"drop", AppOrbStyle::light},       {"water", AppOrbStyle::water},
    };
    for (const auto& [raw, orb] : orbs) {
        store(OrbStyle::key, raw);
        EXPECT_EQ(OrbStyle::current(), orb) << raw.value_or("(absent)");
    }
}

TEST_F(AppAppearanceTest, MacOSIsDarkByTheSchemeWhileFollowedElseByItsGlobalStyle) {
    // The stored style counts only while the app has an appearance of its own. With
    // AppAppearance::system the scheme passed in decides, so a light scheme gives false even
    // though the style says Dark.
    store(MacSystemAppearance::interfaceStyleKey, "Dark");
    EXPECT_TRUE(MacSystemAppearance::isDark(ColorScheme::light, AppAppearance::light));
    EXPECT_FALSE(MacSystemAppearance::isDark(ColorScheme::light, AppAppearance::system))
        << "the style is ignored while the app follows macOS";
    EXPECT_TRUE(MacSystemAppearance::isDark(ColorScheme::dark, AppAppearance::system));
    // The style has to match in case as well. Here the scheme and the app's own choice are both
    // dark, and neither makes up for the lower-case value.
    store(MacSystemAppearance::interfaceStyleKey, "dark");
    EXPECT_FALSE(MacSystemAppearance::isDark(ColorScheme::dark, AppAppearance::dark));
}

} // namespace
} // namespace marlet
