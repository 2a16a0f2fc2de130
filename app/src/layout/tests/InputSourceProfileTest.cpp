#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using namespace ManualInputSourceProfileV1;
using platform::InputSources;
using ::testing::ElementsAre;

class InputSourceProfileTest : public testing::LayoutTest {
protected:
    std::optional<std::string> remembered() const {
        return platform::Defaults::standard().string(russianSourceKey);
    }
};

TEST_F(InputSourceProfileTest, SupportedSourcesAndTheirLanguages) {
    EXPECT_FALSE(isSupportedSourceID(std::nullopt));
    EXPECT_TRUE(isSupportedSourceID("com.apple.keylayout.RussianWin"));
    EXPECT_TRUE(isSupportedSourceID("com.apple.keylayout.Ukrainian-PC"));
    EXPECT_FALSE(isSupportedSourceID("com.apple.keylayout.Arabic")) << "the Arabic pilot is off";
    EXPECT_FALSE(isSupportedSourceID("com.apple.keylayout.Dvorak"));
    EXPECT_EQ(languageForSourceID("com.apple.keylayout.ABC"), "en");
    EXPECT_EQ(languageForSourceID("com.apple.keylayout.GreekPolytonic"), "el");
    EXPECT_EQ(languageForSourceID("com.apple.keylayout.Dvorak"), std::nullopt);
    EXPECT_EQ(otherSourceID("com.apple.keylayout.Ukrainian"), "com.apple.keylayout.US");
    EXPECT_EQ(otherSourceID("com.apple.keylayout.ABC"), "com.apple.keylayout.Russian");
    EXPECT_EQ(otherSourceID("com.apple.keylayout.Dvorak"), std::nullopt);
    EXPECT_EQ(alphabet("en").size(), 52u);
    EXPECT_EQ(alphabet("ru").size(), 66u);
    EXPECT_TRUE(alphabet("ru").contains(U'Ё'));
    EXPECT_FALSE(alphabet("en").contains(U'é'));
}

TEST_F(InputSourceProfileTest, TheEnglishSourceIsChosenOnceAndSaysWhenItIsNotUS) {
    enableOnly({InputSources::abcID, InputSources::russianID});
    EXPECT_EQ(englishSourceID(), "com.apple.keylayout.ABC");
    enableOnly({InputSources::usID, InputSources::russianID});
    EXPECT_EQ(englishSourceID(), "com.apple.keylayout.ABC") << "kept until the next launch";
    EXPECT_THAT(logLinesStarting("layout/source: English"),
                ElementsAre("layout/source: English - com.apple.keylayout.ABC (no U.S. in the switcher)"));
}

TEST_F(InputSourceProfileTest, NoEnglishSourceEnabledFallsBackToUS) {
    enableOnly({InputSources::russianID});
    EXPECT_EQ(englishSourceID(), "com.apple.keylayout.US");
    EXPECT_THAT(logLinesStarting("layout/source: English"),
                ElementsAre("layout/source: English - com.apple.keylayout.US"));
}

TEST_F(InputSourceProfileTest, TheRussianSourceFollowsTheEnabledOnes) {
    enableOnly({InputSources::usID, InputSources::russianPCID});
    EXPECT_EQ(russianSourceID(), "com.apple.keylayout.RussianWin");
    EXPECT_FALSE(remembered());
    EXPECT_THAT(logLinesStarting("layout/source: Russian"),
                ElementsAre("layout/source: Russian - com.apple.keylayout.RussianWin"));

    // Both enabled, an English layout selected: the remembered one, else the first.
    enableOnly({InputSources::usID, InputSources::russianID, InputSources::russianPCID});
    ASSERT_TRUE(platform::Defaults::standard().set(russianSourceKey, "com.apple.keylayout.RussianWin"));
    EXPECT_EQ(russianSourceID(), "com.apple.keylayout.RussianWin");
    ASSERT_TRUE(platform::Defaults::standard().remove(russianSourceKey));
    clock.advance(0.3);
    EXPECT_EQ(russianSourceID(), "com.apple.keylayout.Russian");
    EXPECT_EQ(remembered(), "com.apple.keylayout.Russian");

    // The person selects the other one: within 0.25 s the choice follows, once.
    ASSERT_EQ(sources.select(InputSources::russianPCID), InputSources::noError);
    clock.runUntilIdle();
    EXPECT_EQ(russianSourceID(), "com.apple.keylayout.Russian") << "still cached";
    clock.advance(0.25);
    EXPECT_EQ(russianSourceID(), "com.apple.keylayout.RussianWin");
    clock.advance(0.25);
    EXPECT_EQ(russianSourceID(), "com.apple.keylayout.RussianWin");
    EXPECT_EQ(remembered(), "com.apple.keylayout.RussianWin");
    EXPECT_THAT(
        logLinesStarting("layout/source: Russian"),
        ElementsAre(
            "layout/source: Russian - com.apple.keylayout.RussianWin",
            // The enabled sources changed: the cache started afresh.
            "layout/source: Russian - com.apple.keylayout.RussianWin (both enabled, took the selected one)",
            "layout/source: Russian - com.apple.keylayout.Russian (both enabled, took the selected one)",
            "layout/source: Russian - com.apple.keylayout.RussianWin (both enabled, took the selected one)"));
    EXPECT_EQ(SystemInputSourcePrefs::selectedLanguage(), "ru");
}

} // namespace
} // namespace marlet
