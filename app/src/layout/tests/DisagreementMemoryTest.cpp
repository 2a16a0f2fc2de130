/*
 * Exercises the memory that stops a word from being converted after the person has taken its
 * conversion back. Each disagreement is a strike under the word's lower-cased core; once the
 * strikes reach the limit the word is vetoed, and both strikes and vetoes lapse after a fixed
 * time. One fixture drives the memory directly with a controllable clock. The other goes through
 * evaluateWord on the shared switcher, where an undone live flip turns into a strike against the
 * finished word.
 */
#include "common/Log.hpp"
#include "layout/LayoutDisagreementMemory.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/tests/WordTestsFixture.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

// The memory with the word tests that key it.
class DisagreementMemoryTest : public testing::WordTestsFixture {
protected:
    // The expected log lines contain the word itself, as in "[6 chars: ghbdtn]", so this default
    // is set before the first strike is logged.
    DisagreementMemoryTest() { (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true); }
    // The reason text is fixed because the tests match it in the log. The id names the correction
    // that was undone, and nullopt stands for a strike that cannot name one.
    void strike(const std::string& word, std::optional<std::string> id, int limit = 2) {
        memory.noteDisagreement(word, "gesture undo, en", std::move(id), limit);
    }
    LayoutDisagreementMemory memory{tests};
};

// The evaluator asks the memory of the switcher it is part of.
class DisagreementMemorySwitcherTest : public testing::LayoutTest {
protected:
    DisagreementMemorySwitcherTest() {
        (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    }
    // This is the shared instance, so strikes carry over from one table case to the next unless
    // forget() is called between them.
    LayoutSwitcher& switcher = LayoutSwitcher::shared();
};

TEST_F(DisagreementMemoryTest, StrikesArmTheVetoOnlyForADifferentCorrection) {
    struct Case {
        std::string_view name;
        std::optional<std::string> first;
        std::optional<std::string> second;
        int limit;
        bool armed;
    };
    // Two strikes with the same id are one undo reported twice and count once. When either id is
    // missing the two cannot be matched, so they count as separate strikes and arm the veto.
    const Case cases[] = {
        {"two undos of two corrections", "c1", "c2", 2, true},
        {"one undo seen by two detectors", "c1", "c1", 2, false},
        {"a second strike without an id", "c1", std::nullopt, 2, true},
        {"a first strike without an id, then one with", std::nullopt, "c1", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memory.forget();
        strike("ghbdtn", c.first, c.limit);
        // With a limit of two, the first strike must leave the word convertible, whatever its id.
        EXPECT_FALSE(memory.isVetoed("ghbdtn"));
        strike("ghbdtn", c.second, c.limit);
        EXPECT_EQ(memory.isVetoed("ghbdtn"), c.armed);
        EXPECT_EQ(memory.isVetoed("GHBDTN,"), c.armed) << "the key is the core, lower-cased";
    }
    // Of the four cases just the one with "c1" twice writes this line, hence a size of one across
    // the whole loop.
    EXPECT_THAT(
        logLinesStarting("layout: disagreement -> [6 chars: ghbdtn] (gesture undo, en) — second detector"),
        SizeIs(1));
}

TEST_F(DisagreementMemoryTest, ALimitOfOneArmsAtOnceAndOneLetterNeverEnters) {
    strike("ghbdtn", "c1", 1);
    EXPECT_TRUE(memory.isVetoed("ghbdtn"));
    EXPECT_THAT(
        logLinesStarting("layout: disagreement veto"),
        ElementsAre(
            "layout: disagreement veto -> [6 chars: ghbdtn] (gesture undo, en) — not converting this word "
            "for 15 min"));
    // Both spellings have the one-letter core "f", so even a limit of one arms nothing.
    strike("f", "c2", 1);
    strike("f,", "c3", 1);
    EXPECT_FALSE(memory.isVetoed("f"));
    // This covers "ghbdtn" as well: a word that went straight to a veto leaves no strike entry
    // behind.
    EXPECT_TRUE(memory.strikes().empty());
}

TEST_F(DisagreementMemoryTest, AVetoLastsFifteenMinutesAndStrikesExpireAlike) {
    strike("ghbdtn", "c1", 1);
    // One second before the limit the veto still holds; at exactly vetoTTL it is gone.
    clock.advance(LayoutDisagreementMemory::vetoTTL - 1);
    EXPECT_TRUE(memory.isVetoed("ghbdtn"));
    EXPECT_TRUE(memory.isLiveVetoed("ghb"));
    clock.advance(1);
    // The live test is asked before isVetoed, whose call is followed by the check that the entry
    // has been removed. In the other order it would no longer be tested against an old entry.
    EXPECT_FALSE(memory.isLiveVetoed("ghb")) << "an old entry does not block live flips";
    EXPECT_FALSE(memory.isVetoed("ghbdtn"));
    EXPECT_FALSE(memory.vetoes().contains("ghbdtn")) << "the old entry is removed";

    // The two ids differ, so within the time limit the second strike would have armed the veto.
    strike("rjn", "c2");
    clock.advance(LayoutDisagreementMemory::vetoTTL);
    strike("rjn", "c3");
    EXPECT_FALSE(memory.isVetoed("rjn")) << "the first strike expired, so this one is a first again";
}

TEST_F(DisagreementMemoryTest, TheThirtyThirdWordEvictsTheOldest) {
    // The clock moves a second per word, which gives each entry its own age and makes "oldest"
    // definite. The 33 seconds are far below the fifteen minutes, so a missing word was evicted
    // and did not expire. For i = 32 the letter is 'a' + 6, which gives "wordg32".
    for (int i = 0; i < 33; ++i) {
        strike("word" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i), "c", 1);
        clock.advance(1);
    }
    EXPECT_THAT(memory.vetoes(), SizeIs(32));
    EXPECT_FALSE(memory.isVetoed("worda0"));
    EXPECT_TRUE(memory.isVetoed("wordb1"));
    EXPECT_TRUE(memory.isVetoed("wordg32"));

    // One strike per word under the default limit of two arms nothing, so these words fill the
    // strikes, which are bounded to 32 separately from the vetoes.
    for (int i = 0; i < 33; ++i) {
        strike("strike" + std::to_string(i), "c");
        clock.advance(1);
    }
    EXPECT_THAT(memory.strikes(), SizeIs(32));
    EXPECT_FALSE(memory.strikes().contains("strike0"));
}

// The person took the flip of a word's first letters back and finished the word as typed: the whole
// word counts against its conversion, once per flip; a word left after another kind of undo, whose
// prefix is not the flip's, does not.
TEST_F(DisagreementMemorySwitcherTest, AWordFinishedAfterItsLiveFlipWasUndoneCountsForTheWholeWord) {
    using Flip = LayoutTypingState::UndoneLiveFlip;
    struct Case {
        std::string_view name;
        std::optional<Flip> first;
        std::optional<Flip> second;
        bool armed;
    };
    const Case cases[] = {
        {"two flips undone", Flip{"ghb", "flip-1"}, Flip{"ghb", "flip-2"}, true},
        {"one flip seen twice", Flip{"ghb", "flip-1"}, Flip{"ghb", "flip-1"}, false},
        {"undos that were no live flips", std::nullopt, std::nullopt, false},
        {"a flip undone before another undo", Flip{"gh", "flip-1"}, Flip{"g", "flip-2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switcher.disagreements().forget();
        // Each pass is one typing of the word, with the typing state as an undo would have left
        // it. The undone prefix is "ghb" both times, so a flip recorded with "gh" or "g" does not
        // match it and adds no strike.
        for (const auto& flip : {c.first, c.second}) {
            switcher.typing().setUndoneWordPrefix("ghb");
            switcher.typing().setUndoneLiveFlip(flip);
            EXPECT_FALSE(
                switcher.evaluateWord("ghbdtn", " ", LayoutSwitcher::BufStart::clean, false, false, false))
                << "the word itself is kept";
        }
        EXPECT_EQ(switcher.disagreements().isVetoed("ghbdtn"), c.armed);
        // The flip is cleared even when it did not count; left in place, it could be held against
        // a later word.
        EXPECT_FALSE(switcher.typing().undoneLiveFlip()) << "taken by the word";
    }
}

TEST_F(DisagreementMemoryTest, TheLiveTestBlocksPrefixesAndLongerWords) {
    strike("ghbdtn", "c1", 1);
    struct Case {
        std::string_view core;
        bool vetoed;
    };
    // The match runs both ways: "gh" begins the vetoed word, and "ghbdtnf" begins with it. "ghx"
    // parts from it at the third letter. The empty core is a prefix of everything and must still
    // not be blocked.
    const Case cases[] = {{"gh", true}, {"ghbdtn", true}, {"ghbdtnf", true}, {"ghx", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(memory.isLiveVetoed(c.core), c.vetoed) << c.core;
    }
}

} // namespace
} // namespace marlet
