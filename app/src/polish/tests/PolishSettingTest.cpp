/*
 * Checks the polish switches as read from the defaults, with the environment and the front app's
 * autocorrection also taking part in some of them. A test stores its values first and then asks
 * the setting or reads the log. The watcher logs the state it finds at its start and later reports
 * changes of the main switch that did not go through the app's own setter.
 */
#include "polish/PolishSetting.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

using platform::Defaults;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PolishSettingTest : public testing::AppTest {
protected:
    // Runs even when an ASSERT leaves a test early, so the variable set by the edit repair rows
    // does not stay behind.
    ~PolishSettingTest() override {
        platform::Environment::current().set("MARLET_POLISH_EDIT_REPAIR", std::nullopt);
    }
    static std::vector<std::string> becameLines() { return logLinesStarting("polish: became"); }
};

TEST_F(PolishSettingTest, WithoutAStoredBoolTheMissingCorrectorDecides) {
    ASSERT_TRUE(Defaults::standard().set(PolishSetting::enabledKey, std::string("true")));
    EXPECT_FALSE(PolishSetting::isEnabled()) << "a string is not a stored Bool";
    PolishSetting::startWatching();
    EXPECT_THAT(
        logLinesStarting("polish at start"),
        ElementsAre("polish at start: off (no key in settings, default decides: corrector not found)"));
}

TEST_F(PolishSettingTest, AChangeFromOutsideIsLoggedOnceAndOneThroughTheAppNever) {
    ASSERT_TRUE(Defaults::standard().set(PolishSetting::enabledKey, false));
    PolishSetting::startWatching();
    EXPECT_THAT(logLinesStarting("polish at start"),
                ElementsAre("polish at start: off (by the person's saved setting)"));
    // Two keys change before the watcher gets its turn, yet one line is expected: the card edits
    // key is no change of the main switch.
    ASSERT_TRUE(Defaults::standard().set(PolishSetting::enabledKey, true));
    ASSERT_TRUE(Defaults::standard().set(PolishSetting::cardEditsKey, true));
    // Moves no time; it gives work that is already due a chance to run before the log is read.
    clock.advance(0);
    EXPECT_THAT(becameLines(),
                ElementsAre("polish: became on bypassing the app toggle — the setting was changed "
                            "from outside (defaults write, another copy, a stand)"));
    PolishSetting::setEnabled(false);
    clock.advance(0);
    // The one line is the earlier one, still in the log; the app's own setter added none.
    EXPECT_EQ(becameLines().size(), 1u);
    EXPECT_FALSE(PolishSetting::isEnabled());
}

TEST_F(PolishSettingTest, TheEditRepairFollowsTheEnvironmentAndTheSetting) {
    struct Row {
        std::optional<std::string> variable;
        bool off;
        bool enabled;
    };
    // An unset variable and "1" both leave the repair on, and "0" turns it off. The stored off key
    // wins over the variable, as the last row shows with "1" and true.
    for (const auto& row : std::vector<Row>{{std::nullopt, false, true},
                                            {"0", false, false},
                                            {"1", false, true},
                                            {std::nullopt, true, false},
                                            {"1", true, false}}) {
        platform::Environment::current().set("MARLET_POLISH_EDIT_REPAIR", row.variable);
        // Written in each row, false included, so that a true from one row cannot decide the next.
        ASSERT_TRUE(Defaults::standard().set(PolishSetting::editRepairOffKey, row.off));
        EXPECT_EQ(PolishSetting::editRepairEnabled(), row.enabled)
            << row.variable.value_or("unset") << row.off;
    }
}

TEST_F(PolishSettingTest, TheSmallSwitches) {
    EXPECT_TRUE(PolishSetting::yoClassFixEnabled());
    EXPECT_FALSE(PolishSetting::cardEdits());
    EXPECT_FALSE(PolishSetting::trustModel());
    // This key stores "off", so true disables the fix, while the card edits key stores "on". With
    // neither stored, the fix is on and card edits are off.
    ASSERT_TRUE(Defaults::standard().set(PolishSetting::yoClassFixOffKey, true));
    ASSERT_TRUE(Defaults::standard().set(PolishSetting::cardEditsKey, true));
    EXPECT_FALSE(PolishSetting::yoClassFixEnabled());
    EXPECT_TRUE(PolishSetting::cardEdits());
}

TEST_F(PolishSettingTest, TrustLeavesWordsToTheSystemsAutocorrectionOnceLoggedPerApp) {
    ASSERT_TRUE(Defaults::standard().set(PolishSetting::trustModelKey, true));
    EXPECT_TRUE(PolishSetting::trustModel()) << "the Finder's autocorrection is the system default";
    // Autocorrection is read from the defaults of each app by its identifier. The third app
    // launched below gets no value and so keeps the trust.
    for (const std::string id : {"com.example.notes", "com.example.mail"}) {
        auto domain = Defaults::suite(id);
        ASSERT_TRUE(domain);
        ASSERT_TRUE(domain->set("NSAutomaticSpellingCorrectionEnabled", true));
    }
    launch("com.example.notes", "Notes");
    EXPECT_FALSE(PolishSetting::trustModel());
    // Asked twice for the same app, but logged once. The second line expected below comes from the
    // other app and reads the same, since the text names no app.
    EXPECT_FALSE(PolishSetting::trustModel());
    launch("com.example.mail", "Mail");
    EXPECT_FALSE(PolishSetting::trustModel());
    EXPECT_THAT(logLinesStarting("polish: system autocorrection"),
                ElementsAre("polish: system autocorrection is on — leaving words to it, fixing punctuation",
                            "polish: system autocorrection is on — leaving words to it, fixing punctuation"));
    launch("com.example.other", "Other");
    // The stored setting was true all along; the answer follows the app in front at the time of
    // the call.
    EXPECT_TRUE(PolishSetting::trustModel());
}

} // namespace
} // namespace marlet
