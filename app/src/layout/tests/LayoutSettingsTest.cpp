/*
 * One switcher is asked for its Boolean settings before and after a value is stored under each
 * key. The same object gives the new value, so these settings follow a change at once and do not
 * wait for a restart.
 */
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace marlet {
namespace {

class LayoutSettingsTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

// The switcher's own Boolean settings: their value when never set, and each stored value read back.
TEST_F(LayoutSettingsTest, SettingsNeverSetTakeTheirDefaults) {
    struct Case {
        std::string_view key;
        std::function<bool()> read;
        bool unset;
    };
    const Case cases[] = {
        {LayoutSwitcher::LIVE_KEY, [&] { return switcher.liveConvertEnabled(); }, true},
        {LayoutSwitcher::NATIVE_KEY, [&] { return switcher.nativeSwitchEnabled(); }, true},
        {LayoutSwitcher::SPELL_GUESS_KEY, [&] { return switcher.spellGuessEnabled(); }, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(), c.unset) << c.key;
        // The opposite of the default is stored, so a getter that ignored its key would fail the
        // next check.
        ASSERT_TRUE(platform::Defaults::standard().set(c.key, !c.unset));
        EXPECT_EQ(c.read(), !c.unset) << c.key;
    }
}

} // namespace
} // namespace marlet
