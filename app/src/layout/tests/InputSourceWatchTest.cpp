#include "layout/InputSourceWatch.hpp"

#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InputSourceWatchTest : public testing::LayoutTest {
protected:
    LayoutKeyTruth::SourceProvider noHarness;
    LayoutKeyTruth keyTruth{noHarness};
    std::function<std::vector<std::string>()> rivals = [] {
        return std::vector<std::string>{"Karabiner", "BetterTouchTool"};
    };
    LayoutSourceWatch watch{keyTruth, rivals};

    InputSourceWatchTest() {
        sources.setArrivalDelay(0.3);
        watch.start();
    }
    double now() const { return clock.uptime(); }
    // The switcher's own selection: noted just before it is asked for, as the switcher does.
    void selectAsSwitcher(std::string_view id) {
        watch.noteOwnSourceWrite(std::string(id), now());
        ASSERT_EQ(sources.select(id), InputSources::noError);
    }
    // Runs until the selection arrived and the watch has read it.
    void settle(double seconds = 0.3 + InputSourceWatch::settleDelay) { clock.advance(seconds); }
};

TEST_F(InputSourceWatchTest, ASelectionOfTheSwitcherIsOwnAndOneOfSomeoneElseExternal) {
    selectAsSwitcher(InputSources::russianID);
    settle();
    ASSERT_TRUE(watch.lastSourceChange());
    EXPECT_EQ(watch.lastSourceChange()->from, "com.apple.keylayout.US");
    EXPECT_EQ(watch.lastSourceChange()->to, "com.apple.keylayout.Russian");
    EXPECT_EQ(watch.lastSourceChange()->origin, InputSourceOrigin::own);

    clock.advance(1.0);
    ASSERT_EQ(sources.select(InputSources::usID), InputSources::noError); // the person, say
    settle();
    EXPECT_EQ(watch.lastSourceChange()->origin, InputSourceOrigin::external);
    EXPECT_THAT(
        logLinesStarting("layout/source: "),
        ElementsAre("layout/source: en -> ru own app=com.apple.finder rival=Karabiner,BetterTouchTool "
                    "key=- bs=-",
                    "layout/source: ru -> en external app=com.apple.finder "
                    "rival=Karabiner,BetterTouchTool key=- bs=-"));
}

TEST_F(InputSourceWatchTest, OwnOnlyWithinTheWindowAroundTheSwitchersSelection) {
    struct Case {
        double announcedAfterOwn; // seconds from the switcher's selection to the announcement
        std::optional<std::string> ownSource;
        InputSourceOrigin origin;
    };
    const std::string russian(InputSources::russianID);
    const Case cases[] = {
        {1.0, russian, InputSourceOrigin::own},
        {1.5, russian, InputSourceOrigin::own},
        {2.0, russian, InputSourceOrigin::external},
        {-0.03, russian, InputSourceOrigin::own},
        {-0.05, russian, InputSourceOrigin::own},
        {-0.1, russian, InputSourceOrigin::external},
        {0.2, std::string(InputSources::usID), InputSourceOrigin::external},
        {0.2, std::nullopt, InputSourceOrigin::external},
    };
    for (const Case& c : cases) {
        double at = 100;
        bool external = InputSourceWatch::isExternal(
            russian, c.ownSource, c.ownSource ? std::optional(at - c.announcedAfterOwn) : std::nullopt, at);
        EXPECT_EQ(external ? InputSourceOrigin::external : InputSourceOrigin::own, c.origin)
            << c.announcedAfterOwn;
    }
    EXPECT_TRUE(InputSourceWatch::isExternal(std::nullopt, russian, 100, 100));

    // Through the stand-in: a selection that arrives 2 s after the switcher asked is someone else's.
    sources.setArrivalDelay(2.0);
    selectAsSwitcher(InputSources::russianID);
    settle(2.0 + InputSourceWatch::settleDelay);
    EXPECT_EQ(watch.lastSourceChange()->origin, InputSourceOrigin::external);
}

TEST_F(InputSourceWatchTest, LinesAreThrottledAndTheUnloggedCountIsCarried) {
    sources.setArrivalDelay(0); // announced as soon as asked for
    ASSERT_EQ(sources.select(InputSources::russianID), InputSources::noError);
    settle(InputSourceWatch::settleDelay);
    EXPECT_EQ(logLinesStarting("layout/source: ").size(), 1u);
    // 0.2 s after the first announcement: recorded, not written.
    clock.advance(0.2 - InputSourceWatch::settleDelay);
    ASSERT_EQ(sources.select(InputSources::usID), InputSources::noError);
    settle(InputSourceWatch::settleDelay);
    EXPECT_EQ(watch.lastSourceChange()->to, "com.apple.keylayout.US");
    EXPECT_EQ(watch.unlogged(), 1);
    EXPECT_EQ(logLinesStarting("layout/source: ").size(), 1u);
    // A notification that leaves the source as it was records and counts nothing.
    sources.notificationCenter().post(InputSources::selectedSourceChanged);
    settle(InputSourceWatch::settleDelay);
    EXPECT_EQ(watch.unlogged(), 1);

    clock.advance(0.3);
    watch.noteHumanKey(0, now() - 0.12);
    watch.noteHumanKey(51, now() - 0.1204);
    ASSERT_EQ(sources.select(InputSources::russianID), InputSources::noError);
    settle(InputSourceWatch::settleDelay);
    std::vector<std::string> lines = logLinesStarting("layout/source: ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "layout/source: en -> ru external app=com.apple.finder rival=Karabiner,BetterTouchTool "
              "key=120ms bs=120ms +1 unlogged");
    EXPECT_EQ(watch.unlogged(), 0);
}

TEST_F(InputSourceWatchTest, TheLineNamesSourcesWithoutALanguageByTheirLastComponent) {
    InputSourceChange change{"com.apple.keylayout.Dvorak", std::nullopt, InputSourceOrigin::external, 10};
    InputSourceWatch::Observation observation;
    observation.servicesID = "com.apple.inputmethod.Kotoeri.";
    observation.humanKeyAt = 10.0004;
    EXPECT_EQ(InputSourceWatch::logLine(change, observation, 0),
              "layout/source: Dvorak -> ? external app=? rival=none key=0ms bs=- tis=Kotoeri");
    change.to = "com.apple.keylayout.Greek";
    observation.servicesID = "com.apple.keylayout.Greek";
    EXPECT_EQ(InputSourceWatch::logLine(change, observation, 3),
              "layout/source: Dvorak -> el external app=? rival=none key=0ms bs=- +3 unlogged");
}

TEST_F(InputSourceWatchTest, KeyNotes) {
    watch.noteHumanKey(117, 5);
    EXPECT_EQ(watch.humanKeyAt(), 5);
    EXPECT_EQ(watch.humanBackspaceAt(), 5);
    watch.noteHumanKey(0, 6);
    EXPECT_EQ(watch.humanBackspaceAt(), 5);
    watch.noteTypedCharacters("hello", 7);
    EXPECT_FALSE(watch.lastCyrillicKeyAt());
    watch.noteTypedCharacters("abЁc", 8);
    EXPECT_EQ(watch.lastCyrillicKeyAt(), 8);
    watch.noteTypedCharacters("ї", 9); // Ukrainian, not Russian
    EXPECT_EQ(watch.lastCyrillicKeyAt(), 8);
}

} // namespace
} // namespace marlet
