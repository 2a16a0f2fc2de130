/*
 * Feeds growing dictation hypotheses to the accumulator and checks the text it hands out for
 * typing. Each accept takes the whole hypothesis so far and returns what its rendering adds to the
 * text already handed out, which delivered keeps as one string. A hypothesis that no longer
 * continues delivered makes the accumulator invalid, and nothing is handed out after that.
 * finalSuffix ends the stream with the rest of the final, while plainFinalSuffix works out a rest
 * without the paragraph break and leaves the state alone. Tests of an output option set it in
 * Defaults before they make the accumulator under test.
 */
#include "delivery/NativeLiveTypingAccumulator.hpp"

#include "dictation/DictationOutputFormat.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <random>

namespace marlet {
namespace {

using Before = DictationLeadingSpace::Before;

class NativeLiveTypingAccumulatorTest : public testing::AppTest {
protected:
    // Each call gives an accumulator with nothing handed out yet, so one test can compare several.
    // By default the text starts the field, where no leading space is added.
    NativeLiveTypingAccumulator make(Before before = Before::fieldStart, bool formatting = true) {
        return NativeLiveTypingAccumulator(services, std::string("en"), formatting, before);
    }

    // The live rules, not a stub: commands such as "insert new paragraph", capitals and the output
    // options all act on the texts of these tests.
    std::shared_ptr<const NativeLiveTypingDictationServices> services =
        std::make_shared<const NativeLiveTypingDictationServices>(NativeLiveTypingDictationServices::live());
};

// Every hypothesis in turn; what each handed out ("-" for nothing).
std::vector<std::string> handedOut(NativeLiveTypingAccumulator& accumulator,
                                   const std::vector<std::pair<std::string, bool>>& hypotheses) {
    // Order matters, because each accept is answered against what the earlier ones handed out. The
    // accumulator is taken by reference, so the caller can look at delivered and isInvalid
    // afterwards.
    std::vector<std::string> out;
    for (const auto& [text, boundary] : hypotheses) {
        out.push_back(accumulator.accept(text, boundary).value_or("-"));
    }
    return out;
}

TEST_F(NativeLiveTypingAccumulatorTest, OnlyWhatExtendsTheHandedOutTextIsHandedOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> hypotheses;
        std::vector<std::string> out;
        std::string delivered;
        bool invalid;
    };
    // The boolean says whether the last word may go out. With false, "hello wor" gives "hello ",
    // and "hello world" then adds nothing, since its last word is held back too. An unfinished
    // command is held back even with true: "hello insert new" gives "hello ", and once "paragraph"
    // completes it, the rest is two newlines and a capitalised "World".
    const Case cases[] = {
        {"a cut word then its letters",
         {{"hello wor", true}, {"hello world", true}},
         {"hello wor", "ld"},
         "hello world",
         false},
        {"an open phrase holds back its last word",
         {{"hello wor", false}, {"hello world", false}},
         {"hello ", "-"},
         "hello ",
         false},
        {"growing words",
         {{"hel", true}, {"hello", true}, {"hello world", true}},
         {"hel", "lo", " world"},
         "hello world",
         false},
        {"a letter taken back",
         {{"hello", true}, {"help", true}, {"help me", true}},
         {"hello", "-", "-"},
         "hello",
         true},
        {"an empty hypothesis", {{"", true}}, {"-"}, "", false},
        {"a command held open until its last word",
         {{"hello insert new", true}, {"hello insert new paragraph world", true}},
         {"hello ", "\n\nWorld"},
         "hello \n\nWorld",
         false},
    };
    for (const auto& c : cases) {
        auto accumulator = make();
        EXPECT_EQ(handedOut(accumulator, c.hypotheses), c.out) << c.name;
        // After "hello" is contradicted by "help", delivered stays "hello": text already handed
        // out is not taken back by a later hypothesis.
        EXPECT_EQ(accumulator.delivered, c.delivered) << c.name;
        EXPECT_EQ(accumulator.isInvalid, c.invalid) << c.name;
    }
}

TEST_F(NativeLiveTypingAccumulatorTest, TheLeadingSpaceComesOnceBeforeTheFirstWord) {
    auto accumulator = make(Before::letter);
    // The space belongs to the first piece, so later hypotheses are compared with " hello", and
    // "hello there" adds " there" without a second leading space.
    EXPECT_EQ(handedOut(accumulator, {{"hello", true}, {"hello there", true}}),
              (std::vector<std::string>{" hello", " there"}));
    auto atStart = make(Before::fieldStart);
    EXPECT_EQ(atStart.accept("hello", true), "hello");
}

TEST_F(NativeLiveTypingAccumulatorTest, WithoutALeadingCapitalTheFirstWordIsLowerFromTheStart) {
    auto asSpoken = make();
    EXPECT_EQ(asSpoken.accept("Hello", true), "Hello");
    platform::Defaults::standard().set(DictationOutputFormat::noLeadingCapitalKey, true);
    auto accumulator = make();
    EXPECT_EQ(accumulator.accept("Hello", true), "hello");
    // The first word has to be lowered on the second accept as well. "Hello world" becomes "hello
    // world", which continues "hello"; a capital kept this time would contradict the typed text.
    EXPECT_EQ(accumulator.accept("Hello world", true), " world");
}

TEST_F(NativeLiveTypingAccumulatorTest, WithoutAFinalPeriodTheStopComesBackWhenTheNextSentenceDoes) {
    platform::Defaults::standard().set(DictationOutputFormat::noFinalPeriodKey, true);
    auto accumulator = make();
    // The period of "Done." is left out, as it may be the final one. "Done. Next" puts it inside
    // the text, so the rendering continues "Done" with ". Next" and nothing typed has to change.
    EXPECT_EQ(handedOut(accumulator, {{"Done.", true}, {"Done. Next", true}}),
              (std::vector<std::string>{"Done", ". Next"}));
    EXPECT_FALSE(accumulator.isInvalid);
    EXPECT_EQ(accumulator.delivered, "Done. Next");
}

TEST_F(NativeLiveTypingAccumulatorTest, TheFinalSuffixIsTheRestOfTheRenderedFinal) {
    struct Case {
        const char* name;
        std::string hypothesis;
        std::string final;
        std::optional<std::string> processed;
        std::optional<std::string> suffix;
    };
    // An empty suffix means that nothing is left to type, no suffix that the final contradicts the
    // typed text. The processed text is a second chance: "yellow world" cannot continue "hello
    // world", but "hello world again" does and gives " again".
    const Case cases[] = {
        {"the final as delivered", "hello world", "hello world", std::nullopt, ""},
        {"more words", "hello", "hello world again", std::nullopt, " world again"},
        {"an earlier word changed", "hello world", "yellow world", std::nullopt, std::nullopt},
        {"an earlier word changed, the processed text continues", "hello world", "yellow world",
         "hello world again", " again"},
    };
    for (const auto& c : cases) {
        auto accumulator = make();
        accumulator.accept(c.hypothesis, true);
        // Copied first, to show below that finalSuffix returns the rest without adding it to
        // delivered.
        const std::string delivered = accumulator.delivered;
        EXPECT_EQ(accumulator.finalSuffix(c.final, c.processed), c.suffix) << c.name;
        // finalSuffix ends the accumulator even when it finds a suffix, so it has to come after
        // the last hypothesis.
        EXPECT_TRUE(accumulator.isInvalid) << c.name;
        EXPECT_EQ(accumulator.delivered, delivered) << c.name;
        EXPECT_EQ(accumulator.accept(c.hypothesis + " more", true), std::nullopt) << c.name;
    }
}

TEST_F(NativeLiveTypingAccumulatorTest, ThePlainFinalRefusesOnlyTheParagraphWhereTheTypedTextEnds) {
    struct Case {
        const char* name;
        std::string hypothesis;
        std::string written;
        std::string final;
        std::optional<std::string> plain;
    };
    // The open command holds back its first word: "hello " is handed out, the paragraph comes next.
    const Case cases[] = {
        {"the paragraph right after the typed text, its capital as spoken", "hello insert", "hello ",
         "hello insert new paragraph world", "world"},
        {"the paragraph later in the rest", "hello there", "hello there",
         "hello there insert new paragraph world", std::nullopt},
        {"no paragraph at all", "hello", "hello", "hello there", std::nullopt},
        {"the final does not continue the typed text", "hello insert", "hello ",
         "yellow insert new paragraph world", std::nullopt},
        {"the typed text is not what was handed out", "hello insert", "hello",
         "hello insert new paragraph world", std::nullopt},
    };
    for (const auto& c : cases) {
        auto accumulator = make();
        accumulator.accept(c.hypothesis, true);
        // In the first case the ordinary rendering would go on with two newlines and "World". The
        // plain one leaves out the break and also the capital that the break brings, which gives
        // "world".
        EXPECT_EQ(accumulator.plainFinalSuffix(c.final, c.written), c.plain) << c.name;
        // Asking changes nothing: the accumulator stays valid and no refusal is recorded, so a
        // caller can still drop the answer and go on.
        EXPECT_FALSE(accumulator.isInvalid) << c.name;
        EXPECT_TRUE(accumulator.refusedFormatting.refused.empty()) << c.name;
    }
    auto contradicted = make();
    contradicted.accept("hello insert", true);
    // "yellow" does not start with the "hello " already handed out, so this second hypothesis
    // invalidates the accumulator.
    contradicted.accept("yellow", true);
    ASSERT_TRUE(contradicted.isInvalid);
    // The final and the typed text are those of the first case, which gave "world"; only the
    // invalid state makes the difference.
    EXPECT_EQ(contradicted.plainFinalSuffix("hello insert new paragraph world", "hello "), std::nullopt)
        << "an invalid accumulator renders nothing again";
}

TEST_F(NativeLiveTypingAccumulatorTest, ThePlainFinalDropsTheFinalPeriodWhenAskedTo) {
    platform::Defaults::standard().set(DictationOutputFormat::noFinalPeriodKey, true);
    auto accumulator = make();
    accumulator.accept("hello insert", true);
    EXPECT_EQ(accumulator.plainFinalSuffix("hello insert new paragraph world.", accumulator.delivered),
              "world");
}

TEST_F(NativeLiveTypingAccumulatorTest, WhatWasHandedOutGoesBackOnlyToItsOwnBeginning) {
    auto accumulator = make();
    accumulator.accept("hello world", true);
    // "help" shares just its first letters with "hello world", so it is refused and delivered is
    // left whole.
    EXPECT_FALSE(accumulator.retractDelivered("help"));
    EXPECT_EQ(accumulator.delivered, "hello world");
    EXPECT_TRUE(accumulator.retractDelivered("hello"));
    EXPECT_EQ(accumulator.delivered, "hello");
    // Going back leaves the accumulator open, so " world" is handed out a second time, together
    // with " again".
    EXPECT_EQ(accumulator.accept("hello world again", true), " world again") << "handed out again";
}

// Seeded streams of growing hypotheses, some cutting their last word short, some taking a word back:
// what is handed out only ever grows, and with the final's rest it is the final as rendered at once.
TEST_F(NativeLiveTypingAccumulatorTest, HandedOutTextNeverShrinksAndWithTheSuffixIsTheRenderedFinal) {
    const std::vector<std::string> words = {"привет", "world", "2025",  "и",  "ещё",
                                            "42",     "hello", "there", "дом"};
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        // Draws from 0 to n - 1, so n must not be zero.
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        auto accumulator = make(pick(2) ? Before::letter : Before::fieldStart);
        std::string spoken;
        std::string handed;
        const std::size_t count = 1 + pick(8);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string& word = words[pick(words.size())];
            const std::string next = spoken + (spoken.empty() ? "" : " ") + word;
            if (pick(3) == 0) {
                // The word cut short first.
                const auto letters = platform::Text::graphemes(word);
                std::string cut;
                // The limit is drawn again at every pass and lies between 1 and the number of
                // letters, so cut gets at least one letter and n stays inside letters. A cut can
                // be the whole word, as it must be for "и".
                for (std::size_t n = 0; n < 1 + pick(letters.size()); ++n) {
                    cut += letters[n];
                }
                handed +=
                    accumulator.accept(spoken + (spoken.empty() ? "" : " ") + cut, pick(2)).value_or("");
            }
            if (pick(10) == 0 && !spoken.empty()) {
                handed += accumulator.accept(spoken + "x", false).value_or(""); // the next word takes it back
            }
            spoken = next;
            handed += accumulator.accept(spoken, pick(2)).value_or("");
            // This holds after a contradiction too: from then on accept gives nothing and
            // delivered stands still.
            ASSERT_EQ(accumulator.delivered, handed) << "seed " << seed;
        }
        const std::string final = spoken + (pick(2) ? " и ещё 42" : "");
        // Starts from the same leading context, so that both renderings agree on the leading
        // space.
        auto whole = make(accumulator.leadingContext);
        const auto rendered = whole.accept(final, true).value_or("");
        // Read before finalSuffix, which leaves the accumulator invalid in any case.
        const bool valid = !accumulator.isInvalid;
        const auto suffix = accumulator.finalSuffix(final, std::nullopt);
        if (valid) {
            ASSERT_TRUE(suffix) << "seed " << seed << ": " << final;
            EXPECT_EQ(handed + *suffix, rendered) << "seed " << seed << ": " << final;
        }
    }
}

TEST(NativeLiveTypingAccumulatorLinesTest, LineBreaksAfterTheTypedPartBecomeOneSpace) {
    struct Case {
        std::string text;
        std::size_t after;
        std::string flat;
    };
    // Breaks before the offset belong to typed text and stay. In "one\n\ntwo\nthree" offset 5 lies
    // after the first two breaks, so only the later one becomes a space. Offset 4 lies between
    // those two, and the second is dropped without a space, as the kept text already ends in a
    // break. A break at the very start leaves no space either. Spaces around a break merge into
    // the one space, and \r\n counts as one break.
    const Case cases[] = {
        {"one\ntwo", 0, "one two"},
        {"one \n\n  two", 0, "one two"},
        {"one\n\ntwo\nthree", 5, "one\n\ntwo three"},
        {"one\n\ntwo\nthree", 4, "one\ntwo three"},
        {"a\r\nb\u2028c", 0, "a b c"},
        {"\nx", 0, "x"},
        {"plain", 0, "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativeLiveTypingAccumulator::flattenLineBreaks(c.text, c.after), c.flat) << c.text;
    }
}

} // namespace
} // namespace marlet
