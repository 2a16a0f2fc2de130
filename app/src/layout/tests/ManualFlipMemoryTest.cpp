/*
 * Checks what flips made by hand teach: a first flip leaves a pending lesson, a second one between
 * a minute and thirty days later puts the word among the exceptions, and a quick flip back teaches
 * nothing. Times are passed in as seconds around `t0`, so no test has to wait. `flip()` first
 * looks up whether the flip reverts a conversion of the switcher's own and passes the answer on;
 * some tests skip that lookup and pass nullopt. The log lines are part of what is checked.
 */
#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using FlipMemory = LayoutFlipMemory::ManualFlipMemory;
using FlipKind = LayoutFlipMemory::ManualFlipMemory::Kind;
using ::testing::ElementsAre;

// What manual flips teach, on times given by hand.
class ManualFlipMemoryTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
    static constexpr double t0 = 1000;

    ManualFlipMemoryTest() {
        (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
        // The tests edit and read the word lists straight away, so the models are loaded up front.
        switcher.words().loadModelsIfNeeded();
    }

    // The lookup is an argument, so it is finished before the flip is recorded, and both use the
    // same time.
    FlipMemory flip(const std::string& from, const std::string& to, double at, bool unlearn = true) {
        return switcher.flipMemory().rememberManualFlip(
            from, to, switcher.flipMemory().revertedConversion(from, at), at, unlearn);
    }
    std::vector<std::string> lines() const { return logLinesStarting("layout: "); }
};

TEST_F(ManualFlipMemoryTest, AFlipBackWithinTenSecondsIsAQuickUndo) {
    EXPECT_EQ(flip("ghbdtn", "привет", t0), (FlipMemory{FlipKind::pending, "привет"}));
    // Exactly ten seconds still counts as an undo. It returns an empty memory and also takes back
    // the first flip's lesson and the record of the last flip.
    EXPECT_EQ(flip("привет", "ghbdtn", t0 + 10), FlipMemory{});
    EXPECT_THAT(lines().back(), "layout: quick undo of a manual flip — teaching nothing (R74)");
    EXPECT_TRUE(switcher.flipMemory().pendingManualLessons().empty());
    EXPECT_EQ(switcher.flipMemory().lastManualFlip(), std::nullopt);
    // Past the ten seconds a flip back is a flip of its own.
    EXPECT_EQ(flip("ghbdtn", "привет", t0 + 20).kind, FlipKind::pending);
    // From 20 to 30.5 is 10.5 seconds, just past the limit, so "ghbdtn" gets a lesson of its own.
    EXPECT_EQ(flip("привет", "ghbdtn", t0 + 30.5).kind, FlipKind::pending);
}

TEST_F(ManualFlipMemoryTest, TheSecondEpisodeTeachesAfterAMinuteAndWithinThirtyDays) {
    struct Case {
        double gap;
        FlipKind kind;
        std::string line;
    };
    // Under a minute is the same episode and changes nothing, 61 seconds teaches, and after 31
    // days the count starts over. A second flip dated before the first (-5) also starts over. The
    // seconds in the log line are the gap cut to a whole number: 59.9 prints 59.
    for (
        const Case& c : std::vector<Case>{
            {30, FlipKind::nothing,
             "layout: manual word [6 chars: привет] — same episode, less than 30 s since the first flip, not "
             "teaching yet (R74)"},
            {59.9, FlipKind::nothing,
             "layout: manual word [6 chars: привет] — same episode, less than 59 s since the first flip, "
             "not teaching yet (R74)"},
            {61, FlipKind::learned, "layout: manual word [6 chars: привет] — second episode, teaching (R74)"},
            {31 * 86400.0, FlipKind::pending,
             "layout: manual word [6 chars: привет] remembered, goes to exceptions on the second time (R74)"},
            {-5, FlipKind::pending,
             "layout: manual word [6 chars: привет] remembered, goes to exceptions on the second time (R74)"},
        }) {
        // A new switcher for each row starts without lessons, and "привет" is taken out of the
        // exceptions so that the row that teaches it cannot affect later ones.
        LayoutSwitcher fresh;
        fresh.words().loadModelsIfNeeded();
        (void)fresh.words().forgetWordException("привет");
        ASSERT_EQ(fresh.flipMemory().rememberManualFlip("ghbdtn", "привет", std::nullopt, t0, true).kind,
                  FlipKind::pending);
        const double later = t0 + c.gap;
        // A flip of another word between keeps the two apart from the quick undo.
        (void)fresh.flipMemory().rememberManualFlip("rjn", "кот", std::nullopt, later - 1, true);
        // The log keeps growing over the rows, so the count taken here is the index of the first
        // line the second flip adds. The assertion below guards that index.
        const std::size_t before = logLinesStarting("layout: manual word [6 chars: привет]").size();
        FlipMemory memory =
            fresh.flipMemory().rememberManualFlip("ghbdtn", "привет", std::nullopt, later, true);
        EXPECT_EQ(memory.kind, c.kind) << c.gap;
        std::vector<std::string> words = logLinesStarting("layout: manual word [6 chars: привет]");
        ASSERT_GT(words.size(), before) << c.gap;
        EXPECT_EQ(words[before], c.line) << c.gap;
        EXPECT_EQ(fresh.words().exceptions().contains("привет"), c.kind == FlipKind::learned) << c.gap;
    }
}

TEST_F(ManualFlipMemoryTest, TheOldestOfSixtyFourLessonsGivesWay) {
    for (int i = 0; i < 64; ++i) {
        // The number at the end keeps the 64 words distinct, though the letters repeat after 26.
        const std::string word =
            "слово" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i);
        switcher.flipMemory().pendingManualLessons()[word] = {"x", t0 + i};
    }
    // Whichever entry the map lists first becomes the oldest by time, at 999 against 1000 or later
    // for the others. The word added next is the 65th, so this one has to go.
    switcher.flipMemory().pendingManualLessons().begin()->second.at = t0 - 1;
    const std::string oldest = switcher.flipMemory().pendingManualLessons().begin()->first;
    EXPECT_EQ(flip("ghbdtn", "привет", t0 + 100).kind, FlipKind::pending);
    EXPECT_EQ(switcher.flipMemory().pendingManualLessons().size(), 64u);
    EXPECT_FALSE(switcher.flipMemory().pendingManualLessons().contains(oldest));
    // A word already waiting replaces its own lesson and drops no other.
    EXPECT_EQ(flip("rjn", "привет", t0 + 200).kind, FlipKind::pending);
    EXPECT_EQ(switcher.flipMemory().pendingManualLessons().size(), 64u);
    // The 100 seconds since the last flip would be enough for a second episode, but the source is
    // now another word, so the lesson is replaced and nothing is learned.
    EXPECT_EQ(switcher.flipMemory().pendingManualLessons().at("привет").source, "rjn");
}

TEST_F(ManualFlipMemoryTest, AFlipOfAWordInTheExceptionsTakesItOut) {
    switcher.words().ensureExceptionsLoaded();
    switcher.words().edit([&](LayoutWordData::Contents& data) { data.exceptions.insert("ghbdtn"); });
    FlipMemory memory = flip("ghbdtn", "привет", t0);
    // Taking the source word out of the exceptions is the whole outcome: the memory names
    // "ghbdtn", not the word it was flipped to.
    EXPECT_EQ(memory, (FlipMemory{FlipKind::forgot, "ghbdtn"}));
    EXPECT_EQ(memory.logSuffix(), " − removed from exceptions");
    EXPECT_FALSE(switcher.words().exceptions().contains("ghbdtn"));
    // Without unlearning it stays.
    switcher.words().edit([&](LayoutWordData::Contents& data) { data.exceptions.insert("ghbdtn"); });
    // Still pending after 100 seconds, which shows that the flip that unlearned left no lesson for
    // "привет"; with one, this would be the second episode.
    EXPECT_EQ(flip("ghbdtn", "привет", t0 + 100, false).kind, FlipKind::pending);
    EXPECT_TRUE(switcher.words().exceptions().contains("ghbdtn"));
}

TEST_F(ManualFlipMemoryTest, AFlipOfTheSwitchersOwnConversionIsItsUndo) {
    struct Case {
        double age;
        bool undo;
    };
    // The limit lies between 119.9 and 130 seconds after the conversion.
    for (const Case& c : {Case{100, true}, Case{119.9, true}, Case{130, false}}) {
        switcher.typing().setLastConversionForVeto(
            LayoutSwitcher::LastLayoutConversion{"c1", "ghbdtn", "привет", t0});
        // The word matches in spite of the spaces around it and its capital letter. The lookup
        // uses nothing up, since `flip()` below repeats it and must find the same conversion.
        std::optional<LayoutSwitcher::LastLayoutConversion> reverted =
            switcher.flipMemory().revertedConversion(" Привет\n", t0 + c.age);
        EXPECT_EQ(reverted.has_value(), c.undo) << c.age;
        FlipMemory memory = flip("привет", "ghbdtn", t0 + c.age);
        EXPECT_EQ(memory.kind, c.undo ? FlipKind::nothing : FlipKind::pending) << c.age;
        // An undo spends the remembered conversion and counts a strike against the typed word; a
        // late flip does neither.
        EXPECT_EQ(switcher.typing().lastConversionForVeto().has_value(), !c.undo) << c.age;
        EXPECT_EQ(switcher.disagreements().strikes().contains("ghbdtn"), c.undo) << c.age;
        // Strikes, lessons and the last flip are cleared so that the next row does not build on
        // them.
        switcher.disagreements().forget();
        switcher.flipMemory().forget();
    }
    // The time is within the limit, so it is the word that fails to match.
    EXPECT_EQ(switcher.flipMemory().revertedConversion("кот", t0), std::nullopt);
}

TEST_F(ManualFlipMemoryTest, WithoutTheSecondEpisodeRuleTheFirstFlipTeaches) {
    // The false turns the second-episode rule off: the word is learned at once and no last flip is
    // kept.
    FlipMemory memory = switcher.flipMemory().teachFromManualFlip("ghbdtn", "привет", true, false, t0);
    EXPECT_EQ(memory, (FlipMemory{FlipKind::learned, "привет"}));
    EXPECT_EQ(memory.logSuffix(), " + learned");
    EXPECT_EQ(switcher.flipMemory().lastManualFlip(), std::nullopt);
    EXPECT_TRUE(switcher.words().exceptions().contains("привет"));
}

// Such a word gets no lesson when it is the target, and asking to forget it returns nullopt.
TEST_F(ManualFlipMemoryTest, WordsWithDigitsOrHyphensAreNeverTaughtNorUnlearned) {
    for (const std::string& word : {std::string("привет1"), std::string("при-вет")}) {
        EXPECT_EQ(flip("ghbdtn1", word, t0).kind, FlipKind::nothing) << word;
        EXPECT_FALSE(switcher.flipMemory().pendingManualLessons().contains(word)) << word;
        EXPECT_EQ(switcher.words().forgetWordException(word), std::nullopt) << word;
    }
}

} // namespace
} // namespace marlet
