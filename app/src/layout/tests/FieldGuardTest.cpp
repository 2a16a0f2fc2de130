/*
 * Checks the guard that says when a correction would go to a doubtful field, and the rights a word
 * has by the way it began. The guard keeps a mark, made of the first letters of a word and the
 * word count, for a probe that found no value. refusals() combines a hit on that mark with the
 * process ids of the focused and the frontmost application. The log tests then run the same logic
 * through shadowFieldGuard, which reports what would have been stopped while the correction goes
 * ahead.
 */
#include "layout/EditRights.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutFieldGuard.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Refusal = LayoutFieldGuard::Refusal;
using BufStart = LayoutSwitcherRecords::BufStart;

// The mark "gh" at count 7 hits a word that begins with "gh" at count 7 or 8. Count 9 is two words
// on, count 6 lies before the mark, and "hgbdtn" begins differently.
TEST(FieldGuardTest, AProbeMarkHitsTheWordItBeganWhileAtMostOneWordWasCountedSince) {
    LayoutFieldGuard guard;
    EXPECT_FALSE(guard.probeHit("ghbdtn", 0)) << "nothing marked";
    guard.markProbedWithoutValue("gh", 7);
    const std::tuple<std::string_view, std::int64_t, bool> cases[] = {
        {"ghbdtn", 7, true},  {"ghbdtn", 8, true}, {"ghbdtn", 9, false},
        {"ghbdtn", 6, false}, {"gh", 7, true},     {"hgbdtn", 7, false},
    };
    for (const auto& [word, words, hit] : cases) {
        EXPECT_EQ(guard.probeHit(word, words), hit) << word << " at " << words;
    }
    guard.markProbedWithoutValue("", 7);
    EXPECT_FALSE(guard.probeHit("ghbdtn", 7)) << "an empty mark replaces the last and hits nothing";
}

TEST(FieldGuardTest, RefusalsComeInOrderAndNoneInAnUnreliableApplication) {
    struct Case {
        bool hit;
        std::optional<std::int32_t> cached;
        std::optional<std::int32_t> front;
        bool unreliable;
        std::vector<Refusal> refusals;
    };
    // A probe hit gives noValue. foreignFocus needs both process ids, and they must differ; with
    // either unknown there is nothing to compare. An unreliable application empties the list even
    // when both reasons apply.
    const Case cases[] = {
        {true, 410, 522, false, {Refusal::noValue, Refusal::foreignFocus}},
        {true, 410, 522, true, {}},
        {false, 410, 522, false, {Refusal::foreignFocus}},
        {false, 410, 410, false, {}},
        {false, std::nullopt, 522, false, {}},
        {false, 410, std::nullopt, false, {}},
        {true, std::nullopt, std::nullopt, false, {Refusal::noValue}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutFieldGuard::refusals(c.hit, c.cached, c.front, c.unreliable), c.refusals)
            << c.hit << " " << c.cached.value_or(-1) << " " << c.front.value_or(-1) << " " << c.unreliable;
    }
}

TEST(FieldGuardTest, EditRightsFollowHowTheWordBegan) {
    struct Case {
        BufStart start;
        bool edit;
        bool liveFlip;
        bool coreCheckOfThree;
    };
    // The rights narrow from clean to nav and bs. Click and mod count as edits but may still flip
    // live, while a core of three letters is checked just for a clean start. Four letters are
    // enough for each start.
    const Case cases[] = {
        {BufStart::clean, false, true, true}, {BufStart::click, true, true, false},
        {BufStart::mod, true, true, false},   {BufStart::nav, true, false, false},
        {BufStart::bs, true, false, false},
    };
    for (const Case& c : cases) {
        const EditRights rights{c.start};
        EXPECT_EQ(rights.isEditStart(), c.edit) << rawValue(c.start);
        EXPECT_EQ(rights.startsClean(), !c.edit) << rawValue(c.start);
        EXPECT_EQ(rights.allowsLiveFlip(), c.liveFlip) << rawValue(c.start);
        EXPECT_EQ(rights.allowsCoreCheck(3), c.coreCheckOfThree) << rawValue(c.start);
        EXPECT_TRUE(rights.allowsCoreCheck(4)) << rawValue(c.start);
    }
}

class FieldGuardLogTest : public testing::LayoutTest {
protected:
    static constexpr std::string_view prefix = "layout/field-shield (shadow): ";
    // The entry is stamped with the present time because the focus cache forgets entries older
    // than half a second, and the guard would then have no focused application to compare.
    void focusIn(const platform::StandInApp& app, const std::string& name) {
        frontmost.setFocusedAppCache(LayoutSwitcherRecords::FocusedApp{name, app.profile().bundleIdentifier,
                                                                       app.pid(), LayoutClock::now()});
    }
    // The order of these members matters: typing is built from the two above it, and probes from
    // the members before it.
    LayoutGenerations generations;
    LayoutFrontmostApp frontmost;
    LayoutTypingState typing{generations, frontmost};
    LayoutWordData words{LayoutWordData::modelsDirectory(), {}};
    std::function<void(std::int32_t)> noWarmup;
    LayoutFieldProbes probes{generations, frontmost, typing, words, noWarmup, {}};
};

TEST_F(FieldGuardLogTest, TheShadowLogsWhatItWouldHaveStoppedAndNothingElse) {
    // Mail is launched last and so is the frontmost application for the whole test; from here on
    // just the cached focus moves.
    auto notes = launch("com.example.notes", "Notes");
    auto mail = launch("com.example.mail", "Mail");
    focusIn(*mail, "Mail");
    probes.shadowFieldGuard("correction", "ghbdtn ", "привет ");
    EXPECT_TRUE(logLinesStarting(prefix).empty()) << "focus and frontmost agree";

    focusIn(*notes, "Notes");
    // "ghbdtn " and "привет " are both reported as 7 characters, although the Cyrillic text takes
    // more bytes.
    probes.shadowFieldGuard("correction", "ghbdtn ", "привет ");
    EXPECT_EQ(
        logLinesStarting(prefix),
        std::vector<std::string>{"layout/field-shield (shadow): correction [7 chars] -> [7 chars] would have "
                                 "been stopped: focus in «Notes», frontmost «Mail» - correction made as "
                                 "before"});

    // The count is one ahead of the mark at 7, still within reach, and "ghb" begins with "gh".
    // With the focus still in Notes both reasons apply, and the log names them in the order of
    // refusals().
    typing.setWordsTyped(8);
    probes.fieldGuard().markProbedWithoutValue("gh", 7);
    probes.shadowFieldGuard("LIVE flip", "ghb", "при");
    ASSERT_EQ(logLinesStarting(prefix).size(), 2u);
    EXPECT_EQ(logLinesStarting(prefix).back(),
              "layout/field-shield (shadow): LIVE flip [3 chars] -> [3 chars] would have been stopped: field "
              "without a "
              "value (probe of this word); focus in «Notes», frontmost «Mail» - correction made as before");

    // It is the bundle of the focused application that is learned, not that of the frontmost one.
    // Mark and focus are unchanged, so this alone keeps the log at two lines.
    frontmost.learnUnreliableBundle("com.example.notes");
    probes.shadowFieldGuard("correction", "ghbdtn", "привет");
    EXPECT_EQ(logLinesStarting(prefix).size(), 2u) << "an unreliable application is never refused";
}

} // namespace
} // namespace marlet
