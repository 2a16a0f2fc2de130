/*
 * Checks compiling, matching, replacing and splitting with regular expressions over both UTF-8 and
 * UTF-16 text. Ranges are a start and a length in UTF-16 units whichever text was given, and
 * failures come back as typed errors. Compiled patterns are shared through a cache that lasts as
 * long as the process, so the tests that look at sharing depend on what was compiled before them.
 */
#include "platform/foundation/Regex.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using marlet::platform::Regex;
using marlet::platform::RegexError;
using marlet::platform::RegexOptions;
using marlet::platform::Text;
using marlet::platform::Utf16Range;

namespace {

Regex compiled(std::string_view pattern, RegexOptions options = {}) {
    return Regex::compile(pattern, options).value();
}

TEST(RegexTest, BadPatternGivesATypedError) {
    auto bad = Regex::compile("(unclosed");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, RegexError::Code::invalidPattern);
    EXPECT_FALSE(bad.error().message.empty());
    // The bounds are the wrong way round: at least two, but at most one.
    EXPECT_FALSE(Regex::compile("a{2,1}"));
}

TEST(RegexTest, LookBehindAndPropertyClassesFindWholeWords) {
    Regex word = compiled(R"((?<![\p{L}\p{N}])um(?![\p{L}\p{N}]))", RegexOptions::caseInsensitive);
    auto ranges = word.matchRanges(u"um, umbrella UM drum um");
    // The `um` at 4 has a letter after it and the one at 18, in "drum", a letter before it, so
    // neither counts.
    EXPECT_EQ(ranges, (std::vector<Utf16Range>{{0, 2}, {13, 2}, {21, 2}}));
}

TEST(RegexTest, CaseInsensitiveCyrillicAndUtf16Ranges) {
    Regex marker = compiled("пункт\\s+(\\d+)", RegexOptions::caseInsensitive);
    auto matches = marker.matches(std::string("😀 ПУНКТ 1, Пункт 22"));
    ASSERT_EQ(matches.size(), 2u);
    // The emoji takes two UTF-16 units and the blank one, so the word starts at 3. Five letters, a
    // blank and a digit make the length of 7.
    EXPECT_EQ(matches[0].range(), (Utf16Range{3, 7}));
    EXPECT_EQ(matches[0].utf8(1), "1");
    EXPECT_EQ(matches[1].range(1), (Utf16Range{18, 2}));
    EXPECT_EQ(matches[1].text(1), u"22");
    EXPECT_FALSE(compiled("пункт").hasMatch(std::string("ПУНКТ")));
}

TEST(RegexTest, GroupsThatTookNoPartAreMarked) {
    auto match = compiled("(a)|(b)").firstMatch(u"b");
    ASSERT_TRUE(match);
    // The whole match counts as group 0, so two groups give three ranges.
    EXPECT_EQ(match->rangeCount(), 3u);
    // The text of such a group is just empty; its range is what tells it from a group that matched
    // nothing.
    EXPECT_FALSE(match->range(1).found());
    EXPECT_EQ(match->text(1), u"");
    EXPECT_EQ(match->range(2), (Utf16Range{0, 1}));
}

TEST(RegexTest, MultilineAnchorsAndWholeMatches) {
    auto lines = compiled("^\\d+[.)]\\s+\\S+", RegexOptions::anchorsMatchLines)
                     .matches(std::string("1. a\n2) b\nx 3. c"));
    // The 3 stands behind an x and not at the start of its line, so two of the three lines match.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(compiled("(?m)^b").matches(std::string("a\nb")).size(), 1u);
    EXPECT_TRUE(compiled("\\p{L}+").matchesWhole(std::string("слово")));
    EXPECT_FALSE(compiled("\\p{L}+").matchesWhole(std::string("слово 2")));
}

TEST(RegexTest, ReplaceAllWithTemplates) {
    struct Case {
        std::string pattern;
        std::string text;
        std::string replacement;
        std::string expected;
    };
    // In the third row ",, , " is one run of commas and blanks, replaced as a whole by a single ",
    // ". In the fifth the backslash takes the dollar's meaning away, so "$1" is inserted as it
    // stands.
    const Case cases[] = {
        {"[ \\t]+([,.;:!?])", "Hello , world !", "$1", "Hello, world!"},
        {"(\\w+)@(\\w+)", "me@host", "$2 at $1", "host at me"},
        {"(?:,\\s*){2,}", "yes,, , no", ", ", "yes, no"},
        {"x", "axbx", "", "ab"},
        {"x", "axb", "\\$1", "a$1b"},
        {"э+", "ээ да", "", " да"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compiled(c.pattern).replacingAll(c.text, c.replacement).value(), c.expected) << c.pattern;
    }
    // The pattern has one group, so $3 refers to nothing. That is an error and not an empty
    // insertion.
    auto missing = compiled("(a)").replacingAll(std::string("a"), "$3");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, RegexError::Code::invalidTemplate);
}

TEST(RegexTest, EscapedPatternsAndTemplatesStandForThemselves) {
    for (std::string literal : {"a.b", "(x)", "1+1=2?", "[a-z]", "c:\\path", "$5 {x} ^|"}) {
        Regex exact = compiled(Regex::escapedPattern(literal));
        EXPECT_TRUE(exact.matchesWhole(literal)) << literal;
        EXPECT_EQ(compiled("X").replacingAll(std::string("X"), Regex::escapedTemplate(literal)).value(),
                  literal);
    }
    EXPECT_FALSE(compiled(Regex::escapedPattern("a.b")).hasMatch(std::string("axb")));
}

TEST(RegexTest, SplitKeepsEmptyPieces) {
    // Two neighbouring commas leave an empty piece between them, and the last comma leaves one
    // after it.
    EXPECT_EQ(compiled(",\\s*").split(std::string("a, b,,c,")),
              (std::vector<std::string>{"a", "b", "", "c", ""}));
    EXPECT_EQ(compiled(",").split(std::string("")), (std::vector<std::string>{""}));
}

TEST(RegexTest, ARunawayPatternStopsAtTheTimeLimitAndOrdinaryWorkNeverReachesIt) {
    // The nested repeats can divide 32 letters among the group's rounds in 2^31 ways, and the
    // final "!" makes each of them fail.
    Regex runaway = compiled("^(a+)+$");
    std::u16string text = std::u16string(32, u'a') + u"!"; // without a limit, hours of backtracking
    auto replaced = runaway.replacingAll(text, u"x");
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error().code, RegexError::Code::timedOut);
    // Where replacing reports the time limit, hasMatch simply answers no.
    EXPECT_FALSE(runaway.hasMatch(text));

    // A scan of a megabyte, far more text than the app ever matches, stays well within it.
    Regex word = compiled(R"((?<![\p{L}\p{N}])um(?![\p{L}\p{N}]))", RegexOptions::caseInsensitive);
    std::u16string longText;
    // Each piece holds `um` twice inside longer words, so the pattern has to turn down many
    // candidates. The piece ends with a blank, which lets the `um` appended after the loop stand
    // alone.
    while (longText.size() < 1000000) {
        longText += u"Привет, как дела? Это обычный текст диктовки, umbrella drum. ";
    }
    longText += u"um";
    auto found = word.matchRanges(longText);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].location, longText.size() - 2);
}

TEST(RegexTest, CacheHandsOutOnePatternPerPatternAndOptions) {
    // The cache lives as long as the process: each run of the test needs patterns it never saw.
    static int run = 0;
    const std::string pattern = "cache-test-" + std::to_string(++run) + "-\\d+";
    std::size_t before = Regex::cacheCount();
    Regex plain = compiled(pattern);
    Regex again = compiled(pattern);
    Regex folded = compiled(pattern, RegexOptions::caseInsensitive);
    EXPECT_TRUE(plain.sharesCompiledPattern(again));
    EXPECT_FALSE(plain.sharesCompiledPattern(folded));
    // Three compilations add two entries, because the options belong to the key and the repeated
    // pattern was found.
    EXPECT_EQ(Regex::cacheCount(), before + 2);
    Regex fresh = Regex::compileUncached(pattern).value();
    EXPECT_FALSE(fresh.sharesCompiledPattern(plain));
    EXPECT_EQ(Regex::cacheCount(), before + 2);
}

TEST(RegexTest, ThreadsShareOneCompiledPatternAndMatchAtTheSameTime) {
    const std::string pattern = "(?<=\\s)thread-(\\d+)";
    Regex reference = compiled(pattern, RegexOptions::caseInsensitive);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Both words match as case is ignored. The first must carry this thread's own number,
            // which a result mixed up between threads would not.
            std::u16string text = Text::toUtf16("x THREAD-" + std::to_string(t) + " y thread-9");
            for (int i = 0; i < 200; ++i) {
                Regex regex = compiled(pattern, RegexOptions::caseInsensitive);
                auto found = regex.matches(text);
                if (!regex.sharesCompiledPattern(reference) || found.size() != 2 ||
                    found[0].utf8(1) != std::to_string(t)) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
