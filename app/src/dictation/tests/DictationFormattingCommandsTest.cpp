/*
 * Checks how spoken formatting commands in nine languages turn into line and paragraph breaks.
 * Finished texts are converted at once, while partial ones hold back an ending that could still
 * grow into a command. State passes from one text to the next by way of the result: a text ending
 * in a paragraph command asks for a capital, and the caller hands that request to the next call.
 * The capitals made are recorded so that they can be undone later.
 */
#include "dictation/DictationFormattingCommands.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

using Commands = DictationFormattingCommands;
using Capital = Commands::ParagraphCapital;

// Passes the flags for a finished text that is not literal; capital is the request left over from
// the text before. The name is legal because final is a keyword only in certain positions.
Commands::Result final(std::string_view text, std::optional<std::string_view> language = "auto",
                       bool capital = false) {
    return Commands::apply(text, language, false, true, true, capital);
}

Commands::Result partial(std::string_view text, std::optional<std::string_view> language = "auto") {
    return Commands::apply(text, language, false, false, true, false);
}

TEST(DictationFormattingCommandsTest, TablesHoldNineLanguagesAndFiftySixCommands) {
    // Adding a language or a command means raising these counts as well.
    EXPECT_EQ(Commands::profileTable().size(), 9u);
    EXPECT_EQ(Commands::commandTable().size(), 56u);
    EXPECT_EQ(Commands::commandTable().front().phrase, "вставь новый абзац");
    EXPECT_EQ(Commands::commandTable()[20].phrase,
              "füge einen neuen absatz ein"); // lower-cased, German nouns too
}

TEST(DictationFormattingCommandsTest, FinalTextsGetBreaksAndParagraphCapitals) {
    auto paragraph = final("hello insert new paragraph world");
    // The space before the command stays and the one after it goes. The capital's offset is
    // therefore 6 for "hello " plus 2 line breaks = 8, with length 1 and the original "w" kept for
    // undoing.
    EXPECT_EQ(paragraph, (Commands::Result{"hello \n\nWorld", 1, false, false, false, {Capital{8, 1, "w"}}}));

    // The comma after the command is swallowed too. A line break, unlike a paragraph break, does
    // not capitalise the next word.
    EXPECT_EQ(final("first line add a new line, second").text, "first line \nsecond");
    auto trailing = final("Hello insert new paragraph");
    EXPECT_EQ(trailing.text, "Hello \n\n");
    EXPECT_TRUE(trailing.endsWithCommand);
    // No word follows that could take the capital, so it is left to the next text, as the call
    // with capital set to true shows.
    EXPECT_TRUE(trailing.needsParagraphCapital);
    auto next = final("next part", "auto", true);
    EXPECT_EQ(next.text, "Next part");
    EXPECT_EQ(next.paragraphCapitals, (std::vector{Capital{0, 1, "n"}}));

    // Upper-casing can lengthen the text: "ß" becomes "SS". The record therefore holds the new
    // length, 2, along with the old letter.
    auto sharp = final("a insert new paragraph ßtraße");
    EXPECT_EQ(sharp.text, "a \n\nSStraße");
    EXPECT_EQ(sharp.paragraphCapitals, (std::vector{Capital{4, 2, "ß"}}));
}

TEST(DictationFormattingCommandsTest, CommandBoundariesOverlapsAndSpacing) {
    // The linking "и" before the command disappears with it, and the whole phrase counts as one
    // command.
    EXPECT_EQ(final("раз и добавь новый абзац два").text, "раз \n\nДва");
    EXPECT_EQ(final("раз и добавь новый абзац два").commandCount, 1);
    // Letter case and the number of spaces or tabs inside a phrase do not matter. A comma or line
    // break within it does, as does a letter directly before it, as in "reinsert".
    EXPECT_EQ(final("a Insert   new\tparagraph b").text, "a \n\nB");
    for (std::string kept :
         {"a insert, new paragraph b", "a insert new\nparagraph b", "a reinsert new paragraph b"}) {
        EXPECT_EQ(final(kept).text, kept);
        EXPECT_EQ(final(kept).commandCount, 0);
    }
}

TEST(DictationFormattingCommandsTest, QuotedAndCodeSpansKeepTheirWords) {
    for (std::string quoted :
         {"say \"insert new line\" ok", "say «insert new line» ok", "say „insert new line“ ok",
          "say “insert new line” ok", "say `insert new line` ok"}) {
        EXPECT_EQ(final(quoted).text, quoted);
    }
    // Protection ends with the closing mark, so a command after a quoted or code span works again.
    EXPECT_EQ(final("«a» insert new line b").text, "«a» \nb");
    EXPECT_EQ(final("`x` insert new line b").text, "`x` \nb");
}

TEST(DictationFormattingCommandsTest, LanguageSelectsTheActiveProfiles) {
    // Only the language part of the code counts, in either case and with a hyphen or an
    // underscore. German alone is active here, so the English phrase below stays as text.
    EXPECT_EQ(final("a füge eine neue Zeile ein b", "de-AT").text, "a \nb");
    EXPECT_EQ(final("a insert new line b", "de-AT").text, "a insert new line b");
    EXPECT_EQ(final("a insert new line b", "EN_gb").text, "a \nb");
    // A language without a profile turns commands off; it does not fall back to all of them, as
    // "auto" does.
    EXPECT_EQ(final("a insert new line b", "ja"),
              (Commands::Result{"a insert new line b", 0, false, false, false, {}}));
    for (std::optional<std::string_view> all :
         {std::optional<std::string_view>("auto"), std::optional<std::string_view>(),
          std::optional<std::string_view>("")}) {
        EXPECT_EQ(final("a додай новий рядок b insert new line c", all).text, "a \nb \nc");
    }
}

TEST(DictationFormattingCommandsTest, LiteralPrefixes) {
    // The prefix is removed along with its comma, and the command after it stays as ordinary
    // words.
    auto literal = final("verbatim, insert new line please");
    EXPECT_EQ(literal, (Commands::Result{"insert new line please", 0, true, false, false, {}}));
    // With nothing after it, the prefix is itself the text and is kept.
    EXPECT_EQ(final("Verbatim."), (Commands::Result{"Verbatim.", 0, true, false, false, {}}));
    // The prefix has to be a whole word. "verbatimly" is not one, so the command behind it still
    // runs.
    EXPECT_FALSE(final("verbatimly insert new line").literal);
    EXPECT_EQ(final("verbatimly insert new line").text, "verbatimly \n");
    EXPECT_TRUE(Commands::startsWithLiteralPrefix("Дословно: привет", "ru"));
    // This query wants something after the prefix, and it looks only at the prefixes of the given
    // language.
    EXPECT_FALSE(Commands::startsWithLiteralPrefix("Дословно.", "ru"));
    EXPECT_FALSE(Commands::startsWithLiteralPrefix("verbatim hello", "ru"));
    // The third argument marks the text as literal from outside, with no prefix spoken.
    EXPECT_EQ(Commands::apply("a insert new line b", "en", true, true, true, false).text,
              "a insert new line b");
}

TEST(DictationFormattingCommandsTest, PartialHypothesesHoldBackWhatMayStillChange) {
    struct Case {
        std::string text;
        std::optional<std::string_view> language;
        std::string expected;
        bool literal;
    };
    // What might still change is left out: "ver" may become "verbatim", and "insert new " may
    // become a command. Even the full phrase waits for a space after it, because its last word
    // could still grow. "in " is held back as a possible start of a command, while "there " can no
    // longer become one.
    const Case cases[] = {
        {"ver", "auto", "", false},
        {"как ", "ru", "", true},
        {"как дела у тебя ", "ru", "как дела у тебя ", false},
        {"hello insert new ", "auto", "hello ", false},
        {"hello insert new paragraph", "auto", "hello ", false},
        {"hello insert new paragraph ", "auto", "hello \n\n", false},
        {"see you in ", "auto", "see you ", false},
        {"see you there ", "auto", "see you there ", false},
    };
    for (const auto& c : cases) {
        auto result = partial(c.text, c.language);
        EXPECT_EQ(result.text, c.expected) << c.text;
        EXPECT_EQ(result.literal, c.literal) << c.text;
    }
    EXPECT_TRUE(partial("hello insert new paragraph ").endsWithCommand);
    EXPECT_TRUE(Commands::endsWithPartialCommand("hello insert new", "en"));
    // A completed command is no longer partial, so this turns false as soon as the closing space
    // arrives.
    EXPECT_FALSE(Commands::endsWithPartialCommand("hello insert new paragraph ", "en"));
    EXPECT_FALSE(Commands::endsWithPartialCommand("hello there", "en"));
}

TEST(DictationFormattingCommandsTest, AddressesPathsAndMixedCaseWordsKeepTheirForm) {
    for (std::string word : {"www.example.com", "https://x.org", "iPhone", "2nd", "e.g.", "src/main.cpp",
                             "user_name", "10:30", "@bob"}) {
        auto result = final("a insert new paragraph " + word + " b");
        EXPECT_EQ(result.text, "a \n\n" + word + " b") << word;
        // The capital is dropped, not postponed: neither the following "b" nor the next text
        // receives it.
        EXPECT_FALSE(result.needsParagraphCapital) << word;
        EXPECT_TRUE(result.paragraphCapitals.empty()) << word;
    }
    // The opening quotation mark is passed over and the first letter inside takes the capital.
    EXPECT_EQ(final("a insert new paragraph «hello» b").text, "a \n\n«Hello» b");
}

TEST(DictationFormattingCommandsTest, RestoringParagraphCapitals) {
    const std::vector<Capital> capitals{{0, 1, "h"}, {8, 1, "w"}};
    // The last argument is the offset from which capitals are undone: 1 spares the one at 0 and
    // restores the one at 8, 0 restores both, and 20 lies past both.
    EXPECT_EQ(Commands::restoreParagraphCapitals("Hello \n\nWorld", capitals, 1), "Hello \n\nworld");
    EXPECT_EQ(Commands::restoreParagraphCapitals("Hello \n\nWorld", capitals, 0), "hello \n\nworld");
    EXPECT_EQ(Commands::restoreParagraphCapitals("Hello \n\nWorld", capitals, 20), "Hello \n\nWorld");
    // The letter is compared first. An "X" stands where the record expects "W", so the changed
    // text is left alone.
    EXPECT_EQ(Commands::restoreParagraphCapitals("Hello \n\nXorld", capitals, 1), "Hello \n\nXorld");
    EXPECT_EQ(Commands::restoreParagraphCapitals("a \n\nSStraße", {{4, 2, "ß"}}, 0), "a \n\nßtraße");
    EXPECT_EQ(Capital({3, 1, "x"}).shifted(4), (Capital{7, 1, "x"}));
    EXPECT_EQ(Commands::trimLeadingPunctuation(" ., ;hi\n"), "hi\n");
    // A line break is not trimmed, or a break made by a command would be lost.
    EXPECT_EQ(Commands::trimLeadingPunctuation("\nhi"), "\nhi");
}

class DictationFormattingSettingTest : public TempHomeTest {};

TEST_F(DictationFormattingSettingTest, EnabledUnlessStoredFalse) {
    auto& defaults = platform::Defaults::standard();
    EXPECT_TRUE(Commands::isEnabled());
    ASSERT_TRUE(defaults.set(Commands::enabledKey, "no"));
    // The stored string is not a Bool, so it does not turn the commands off; only a real false
    // does.
    EXPECT_TRUE(Commands::isEnabled());
    ASSERT_TRUE(defaults.set(Commands::enabledKey, false));
    EXPECT_FALSE(Commands::isEnabled());
}

} // namespace
} // namespace marlet::testing
