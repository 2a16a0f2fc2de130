/*
 * Checks when polishing is available: first the plain rule on sets of language codes, then the
 * same question asked of the desktop's keyboard sources. The desktop tests change the sources step
 * by step, so each expectation builds on the changes before it.
 */
#include "polish/PolishLanguages.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSources.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;

// One served language in the set is enough, whatever stands beside it. Letter case and a region
// after "-" or "_" make no difference, so "RU_RU" counts just as "ru-RU" does.
TEST(PolishLanguagesTest, OnlyALanguageThatPolishingServesMakesPolishingAvailable) {
    const struct {
        std::set<std::string> languages;
        bool available;
    } cases[] = {
        {{}, false},
        {{"en", "de"}, false},
        {{"en", "de", "ru"}, true},
        {{"ru-RU"}, true},
        {{"RU"}, true},
        {{"RU_RU"}, true},
        {{"uk", "el", "en-US"}, false}, // layouts that the switcher serves, but no
                                        // punctuation
        {{"zh-Hant"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolishLanguages::containsPolishLanguage(c.languages), c.available)
            << ::testing::PrintToString(c.languages);
    }
}

class PolishLanguagesDesktopTest : public testing::AppTest {};

TEST_F(PolishLanguagesDesktopTest, OnlyEnabledKeyboardSourcesCount) {
    auto& sources = desktop.inputSources();
    EXPECT_TRUE(PolishLanguages::isAvailable()) << "U.S. and Russian are enabled";

    sources.disable(InputSources::russianID);
    EXPECT_FALSE(PolishLanguages::isAvailable()) << "Russian – PC is installed, but not enabled";

    platform::InputSource german;
    german.id = "com.apple.keylayout.German";
    german.localizedName = "German";
    german.languages = {"de"};
    // A further source whose language is not served leaves the answer at no.
    sources.install(german, true);
    EXPECT_FALSE(PolishLanguages::isAvailable());

    sources.enable(InputSources::russianPCID);
    EXPECT_TRUE(PolishLanguages::isAvailable());
}

} // namespace
} // namespace marlet
