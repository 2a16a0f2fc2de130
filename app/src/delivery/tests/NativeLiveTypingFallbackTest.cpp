/*
 * Checks how the part of a final text that was not yet typed is found, and how a receipt is passed
 * on under its recording's path. Both texts are cut into units, which are word keys and line
 * breaks with their positions; the rest is what follows the last typed unit, provided that the
 * units agree up to there.
 */
#include "delivery/NativeLiveTypingFallback.hpp"

#include "delivery/NativeLiveTypingHandoff.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace Fallback = NativeLiveTypingFallback;

TEST(NativeLiveTypingFallbackTest, TheRestStartsAtTheFirstWordNotTyped) {
    struct Case {
        std::string typed;
        std::string final;
        std::optional<std::string> rest;
    };
    // Case and punctuation do not break a match, so "Hello world" matches "hello, world." and the
    // full stop is skipped. A space already typed at the end is taken off the rest. No value means
    // that the texts disagree or nothing was typed to match, while an empty string means that
    // nothing is left.
    const Case cases[] = {
        {"Hello world", "hello, world. How are you", " How are you"},
        {"Hello world ", "hello, world. How are you", "How are you"},
        {"Hello", "Hello,\nWorld", "\nWorld"},
        {"Hello", "Hello,\r\nWorld", "\r\nWorld"},
        {"Hello", "Hello, \u2028World", "\u2028World"},
        {"Helo world", "hello world again", std::nullopt},
        {"Hello big world", "Hello world", std::nullopt},
        {"Hello world", "Hello, world!", ""},
        {", . !", "Hello", std::nullopt},
        {"", "Hello", std::nullopt},
        {"Привет", "привет — мир", " мир"},
        {"école", "E\u0301cole  suivante", " suivante"},
        {"école", "ecole suivante", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fallback::rest(c.typed, c.final), c.rest) << c.typed << " | " << c.final;
    }
}

TEST(NativeLiveTypingFallbackTest, UnitsAreWordKeysAndLineBreaks) {
    using Units = std::vector<Fallback::Unit>;
    // A position is that of the whole chunk between spaces, counted in characters: "ok" has 21,
    // where its opening guillemet stands. The "--" has no letters and yields no unit.
    EXPECT_EQ(Fallback::units("Don't,  STOP!\nnow -- «ok»"),
              (Units{{"dont", 0}, {"stop", 8}, {"\n", 13}, {"now", 14}, {"ok", 21}}));
    EXPECT_EQ(Fallback::units(" \t "), Units{});
    // One list being a prefix of the other is no divergence; two units at the same index have to
    // differ.
    EXPECT_FALSE(Fallback::diverges({{"a", 0}}, {}));
    EXPECT_TRUE(Fallback::diverges({{"a", 0}, {"b", 2}}, {{"a", 0}, {"c", 2}, {"d", 4}}));
    EXPECT_FALSE(Fallback::diverges({{"a", 0}}, {{"a", 0}, {"c", 2}}));
    EXPECT_TRUE(Fallback::hasNonLineBreak("\n a"));
    EXPECT_FALSE(Fallback::hasNonLineBreak("\n\r\u2029"));
    EXPECT_FALSE(Fallback::hasNonLineBreak(""));
}

TEST(NativeLiveTypingHandoffTest, OnlyTheCapturesOwnURLTakesItsReceiptAndOnlyOnce) {
    NativeLiveTypingHandoff<int> handoff;
    auto receipt = std::make_shared<int>(7);
    handoff.hold(receipt, "/rec/1.wav");
    // A request for another path returns nothing and leaves the receipt in place, as the next line
    // shows.
    EXPECT_EQ(handoff.take("/rec/2.wav"), nullptr);
    EXPECT_EQ(handoff.take("/rec/1.wav"), receipt);
    EXPECT_EQ(handoff.take("/rec/1.wav"), nullptr);

    handoff.hold(receipt, "/rec/1.wav");
    handoff.hold(std::make_shared<int>(8), "/rec/2.wav");
    EXPECT_EQ(handoff.take("/rec/1.wav"), nullptr) << "an earlier pending receipt is dropped";
    handoff.hold(nullptr, "/rec/2.wav");
    EXPECT_EQ(handoff.take("/rec/2.wav"), nullptr) << "holding none empties it";
}

} // namespace
} // namespace marlet
