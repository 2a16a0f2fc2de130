/*
 * A language request is followed here from the call to its result. The selection waits a short
 * delay, makes the system call, looks whether the source has arrived, reports through a callback
 * and later checks the arrival again. The clock moves only when a test advances it, so a check can
 * stand a millisecond on either side of a deadline. Three records show what happened: the system's
 * list of selections, the callback outcomes and the log lines.
 */
#include "layout/LayoutFieldDiagnostics.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/desktop/Desktop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string selectedRussian(InputSources::russianID);

// The selection with the pieces it reads and writes, on the stand-in's input sources.
class LayoutSelectionTest : public testing::LayoutTest {
protected:
    // Later members are constructed from earlier ones, and C++ builds members in the order they
    // are declared, so this order must be kept.
    LayoutGenerations generations;
    LayoutFrontmostApp frontmost;
    LayoutFieldDiagnostics diagnostics{frontmost, [] { return false; }};
    LayoutFieldWrites writes{generations, frontmost, diagnostics};
    LayoutTypingState typing{generations, frontmost};
    LayoutKeyTruth::SourceProvider noHarness;
    LayoutKeyTruth keyTruth{noHarness};
    // Left empty, as is noOverride below: the watch and the selection get no function to call.
    std::function<std::vector<std::string>()> noRivals;
    LayoutSourceWatch watch{keyTruth, noRivals};
    std::function<int(const std::string&)> noOverride;
    LayoutSourceSelection selection{keyTruth, watch, frontmost, typing, writes, noOverride, {}};
    // Holds one entry for each callback, so a request that reports false can be told from one that
    // reports nothing.
    std::vector<bool> outcomes;

    // The return value tells only whether the request was taken up. Whether the source arrived
    // comes later, through the callback.
    bool selectRussian() {
        return selection.selectLanguage(
            "ru", false, LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::typingCorrection),
            [this](bool arrived) { outcomes.push_back(arrived); });
    }
    std::vector<std::string> systemCalls() const { return sources.selections(); }
    std::vector<std::string> soundsPlayed() {
        // Waits behind the sounds already queued, so the list is read after they have played.
        LayoutSwitchSound::soundQueue().sync([] {});
        return desktop.sounds().played();
    }
};

TEST_F(LayoutSelectionTest, TheSystemCallComesTheDelayAfterTheLastOfTwoRequests) {
    ASSERT_TRUE(selectRussian());
    EXPECT_EQ(selection.graceTarget(), "ru");
    EXPECT_EQ(selection.layoutVerifyTarget(), "ru");
    // The second request comes at 0.02 s and restarts the delay. At 0.09 s the first would be due,
    // but only 0.07 s have passed since the second, so there is no call yet. At 0.101 s, 0.081 s
    // after the second, the call is made.
    clock.advance(0.02);
    ASSERT_TRUE(selectRussian());
    clock.advance(0.07); // past the first request's time
    EXPECT_THAT(systemCalls(), IsEmpty());
    clock.advance(0.011);
    EXPECT_THAT(systemCalls(), ElementsAre(selectedRussian));
    clock.runUntilIdle();
    // Running everything left over adds no second call, so the first request was dropped and not
    // just put off.
    EXPECT_THAT(systemCalls(), ElementsAre(selectedRussian));
    EXPECT_THAT(outcomes, ElementsAre(true)) << "the cancelled request reports nothing";
    EXPECT_EQ(sources.currentKeyboardSource().id, selectedRussian);
    ASSERT_TRUE(selection.lastOwnSelect());
    EXPECT_EQ(selection.lastOwnSelect()->sourceID, selectedRussian);
    EXPECT_THAT(soundsPlayed(), ElementsAre("Pop")) << "the Russian cue";
    EXPECT_TRUE(logLinesStarting("layout/arrival: ").empty());
}

// What the person does between the request and the call: the left Command key voids the request
// unseen, their own switch makes the call refuse with its line.
TEST_F(LayoutSelectionTest, ThePersonsCommandOrOwnSwitchWithinTheDelayStopsTheSelection) {
    struct Case {
        std::string_view name;
        std::function<void()> interfere;
        std::vector<bool> outcomes;
        std::size_t cancelLines;
    };
    // The person's own switch stays last. The log is counted as a whole and not for each row, so a
    // row after it would find its line as well.
    const Case cases[] = {
        {"left Command down", [&] { selection.noteLeftCommand(true); }, {}, 0},
        {"a Command shortcut", [&] { selection.noteUserCommand(); }, {}, 0},
        {"the person's own switch", [&] { sources.select(InputSources::russianID); }, {false}, 1},
    };
    for (const Case& c : cases) {
        // Each row starts from US, and the second that follows outlasts the hold a Command
        // shortcut of an earlier row puts on selections.
        sources.select(InputSources::usID);
        clock.advance(1);
        const std::size_t callsBefore = systemCalls().size();
        outcomes.clear();
        ASSERT_TRUE(selectRussian()) << c.name;
        // The interference falls 0.05 s into the delay. The next 0.05 s bring the total to 0.1 s,
        // past the time at which the call would have been made.
        clock.advance(0.05);
        c.interfere();
        // Counted after the interference, because in the last row the person's switch goes through
        // the same sources and may add an entry of its own.
        const std::size_t ownCalls = systemCalls().size();
        clock.advance(0.05);
        clock.runUntilIdle();
        EXPECT_EQ(systemCalls().size(), ownCalls) << c.name << ": no call after the interference";
        EXPECT_GE(ownCalls, callsBefore) << c.name;
        EXPECT_EQ(outcomes, c.outcomes) << c.name;
        EXPECT_FALSE(selection.layoutVerifyTarget()) << c.name;
        EXPECT_FALSE(selection.graceTarget()) << c.name;
        EXPECT_EQ(
            logLinesStarting("layout: exact TIS cancelled — input source changed before the write").size(),
            c.cancelLines)
            << c.name;
        // Lets the Command key go again, so the next row does not start with it held.
        selection.noteLeftCommand(false);
        clock.advance(1);
    }
}

TEST_F(LayoutSelectionTest, ACommandShortcutHoldsSelectionForAThirdOfASecond) {
    selection.noteUserCommand();
    // The two steps bracket the end of the hold: at 0.349 s a request is still refused, at 0.351 s
    // it is taken up.
    clock.advance(0.349);
    EXPECT_FALSE(selectRussian());
    clock.advance(0.002);
    EXPECT_TRUE(selectRussian());
    EXPECT_THAT(outcomes, IsEmpty()) << "a refusal by the hold reports nothing";
}

// A source that arrives late: the second look 0.05 s after the call decides the outcome, the
// arrival check 0.06 s after it writes the three views when they differ.
TEST_F(LayoutSelectionTest, TheSecondLookAndTheArrivalCheckFollowALateSource) {
    struct Case {
        double arrival;
        bool arrived;
        std::vector<std::string> lines;
    };
    // A source arriving after 0.04 s is there for the look at 0.05 s and counts as arrived. At
    // 0.055 s it misses that look and reports false, but is there for the check at 0.06 s, so no
    // line is written. At 0.1 s it misses both.
    const Case cases[] = {
        {0.0, true, {}},
        {0.04, true, {}},
        {0.055, false, {}},
        {0.1, false, {"layout/arrival: asked for ru, settings say en, TIS says en"}},
    };
    for (const Case& c : cases) {
        // The return to US must take effect at once, so the row's own arrival delay is set only
        // afterwards.
        sources.setArrivalDelay(0);
        sources.select(InputSources::usID);
        clock.advance(1);
        const std::size_t linesBefore = logLinesStarting("layout/arrival: ").size();
        outcomes.clear();
        sources.setArrivalDelay(c.arrival);
        ASSERT_TRUE(selectRussian()) << c.arrival;
        clock.advance(LayoutSourceSelection::layoutSelectionDelay);
        clock.advance(0.049);
        // Just before the second look only an immediate arrival has reported. The source that took
        // 0.04 s is already there but goes unreported until the look.
        EXPECT_EQ(outcomes, c.arrival == 0 ? std::vector<bool>{true} : std::vector<bool>{}) << c.arrival;
        clock.advance(0.002);
        EXPECT_EQ(outcomes, std::vector<bool>{c.arrived}) << c.arrival;
        EXPECT_EQ(selection.layoutVerifyTarget().has_value(), c.arrived) << c.arrival;
        clock.advance(0.2);
        std::vector<std::string> lines = logLinesStarting("layout/arrival: ");
        // Drops the lines of earlier rows, since the log keeps growing over the loop.
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(linesBefore));
        EXPECT_EQ(lines, c.lines) << c.arrival;
    }
}

TEST_F(LayoutSelectionTest, AnAppSourceOutsideTheProfileOrNotEnabledSchedulesNothing) {
    platform::InputSource dvorak;
    dvorak.id = "com.apple.keylayout.Dvorak";
    sources.install(dvorak, true);
    sources.select("com.apple.keylayout.Dvorak");
    clock.runUntilIdle();
    EXPECT_FALSE(selectRussian());
    EXPECT_THAT(outcomes, ElementsAre(false)) << "a current source outside the profile reports false";

    outcomes.clear();
    // Back on a source inside the profile, so that the missing Russian source is the only thing in
    // the way.
    sources.select(InputSources::usID);
    enableOnly({InputSources::usID});
    EXPECT_FALSE(selectRussian());
    EXPECT_THAT(outcomes, IsEmpty()) << "a source that is not enabled reports nothing";
    clock.runUntilIdle();
    // The list is searched for Russian and not expected to be empty, because the test itself
    // selects sources directly.
    EXPECT_THAT(systemCalls(), ::testing::Not(::testing::Contains(selectedRussian)));
}

} // namespace
} // namespace marlet
