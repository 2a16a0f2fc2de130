#include "delivery/DictationLeadingSpace.hpp"

#include "delivery/tests/DeliveryTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::DictationLeadingSpace;

namespace {

// "|" marks the caret in a field's text.
FieldSnapshot at(std::string marked, std::optional<std::string> placeholder = std::nullopt) {
    const auto bar = marked.find('|');
    std::string value = marked.erase(bar, 1);
    return {value, static_cast<std::int64_t>(platform::Text::utf16Length(value.substr(0, bar))), 0,
            std::move(placeholder)};
}

class DictationLeadingSpaceTest : public marlet::testing::DeliveryTest {};

struct Landing {
    const char* field;
    const char* dictation;
    const char* result;
};

const Landing landings[] = {
    {"Hello|", "world", "Hello world"},
    {"Hello |", "world", "Hello world"},
    {"Hello,|", "world", "Hello, world"},
    {"Hello.|", "world", "Hello. world"},
    {"(|", "note", "(note"},
    {"\"|", "note", "\"note"},
    {"—|", "note", "—note"},
    {"Hello|", ", and", "Hello, and"},
    {"|world", "Hello", "Helloworld"},
    {"one |world", "two", "one two world"},
    {"wor|ld", "a dictation", "wor a dictationld"},
    {"see |next", "a/b", "see a/bnext"},
    {"see |next", "the docs", "see the docs next"},
    {"Hello|", "東京", "Hello東京"},
    {"see /usr/lo|", "cal", "see /usr/local"},
    {"mail me@home|", "now", "mail me@homenow"},
    {"東京|", "x", "東京x"},
    {"«|»", "note", "«note»"},
    {"line\r\n|", "word", "line\r\nword"},
};

} // namespace

TEST_F(DictationLeadingSpaceTest, WhatLandsThroughTheDirectRoute) {
    for (const Landing& row : landings) {
        SCOPED_TRACE(std::string(row.field) + " <- " + row.dictation);
        FieldSnapshot start = at(row.field);
        auto editor = editorWith(start.value, start.selStart);
        EXPECT_EQ(deliver(row.dictation), true);
        EXPECT_EQ(editor.field->value(), row.result);
    }
}

TEST_F(DictationLeadingSpaceTest, WhatLandsThroughTheClipboardRoute) {
    const std::string longText = "world " + std::string(200, 'x');
    const Landing rows[] = {
        {"Hello|", "next\nline", "Hello next\nline"},
        {"Hello|", "\nnext", "Hello\nnext"},
        {"Hello |", "next\nline", "Hello next\nline"},
    };
    for (const Landing& row : rows) {
        SCOPED_TRACE(row.field);
        FieldSnapshot start = at(row.field);
        auto editor = editorWith(start.value, start.selStart);
        EXPECT_EQ(deliver(row.dictation), true);
        EXPECT_EQ(editor.field->value(), row.result);
    }
    auto editor = editorWith("Hello");
    EXPECT_EQ(deliver(longText), true);
    EXPECT_EQ(editor.field->value(), "Hello " + longText);
}

TEST_F(DictationLeadingSpaceTest, AFieldShowingOnlyItsPlaceholderGetsNoSpace) {
    EXPECT_EQ(spaced("word", at("Search|", "Search")), "word");
    EXPECT_EQ(spaced("word", std::nullopt), "word") << "no snapshot, no space";
}

TEST(DictationLeadingSpaceShapeTest, DictatedTextAndCandidates) {
    struct Row {
        const char* text;
        Dictated shape;
    };
    const Row rows[] = {
        {"Hello world.", {Neighbor::upper, WordCase::capitalized, Neighbor::sentenceEnd, true}},
        {"Wait...", {Neighbor::upper, WordCase::capitalized, Neighbor::sentenceEnd, false}},
        {"iPhone", {Neighbor::lower, WordCase::mixed, Neighbor::lower, false}},
        {"NASA", {Neighbor::upper, WordCase::allCaps, Neighbor::upper, false}},
        {"I", {Neighbor::upper, WordCase::single, Neighbor::upper, false}},
        {"42 apples", {Neighbor::digit, WordCase::none, Neighbor::lower, false}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(dictated(row.text, true), row.shape) << row.text;
    }
    const Dictated theEnd = dictated("The end.", true);
    EXPECT_EQ(candidates(surroundings(at("Hello, |and more")), theEnd), (Candidates{true, true, true}));
    EXPECT_EQ(candidates(surroundings(at("Hello. |")), theEnd), (Candidates{false, false, false}));
    EXPECT_EQ(candidates(surroundings(at("Hello, | and more")), theEnd).dropPeriod, true);
    EXPECT_EQ(candidates(surroundings(at("Hello, | And more")), theEnd).dropPeriod, false);
}

TEST(DictationLeadingSpaceShapeTest, TheCaretsSurroundings) {
    struct Row {
        FieldSnapshot field;
        Before before;
        Before guarded;
        Neighbor left, leftText, right, rightText;
        bool insideWord;
    };
    using enum Neighbor;
    const Row rows[] = {
        {at("|"), Before::fieldStart, Before::fieldStart, edge, edge, edge, edge, false},
        {at("Hello world|"), Before::letter, Before::letter, lower, lower, edge, edge, false},
        {at("Hello |world"), Before::space, Before::space, space, lower, lower, lower, false},
        {at("Hello.\n   |"), Before::space, Before::space, space, line, edge, edge, false},
        {at("wor|ld"), Before::letter, Before::letter, lower, lower, lower, lower, true},
        {at("see /usr/lo|"), Before::letter, Before::unknown, lower, lower, edge, edge, false},
        {at("«|»"), Before::opener, Before::opener, opener, opener, closer, closer, false},
        {at("a\r\n|"), Before::lineStart, Before::lineStart, line, line, edge, edge, false},
        {at("|" + std::string(255, ' ') + "x"), Before::fieldStart, Before::fieldStart, edge, edge, space,
         lower, false},
        {at("|" + std::string(256, ' ') + "x"), Before::fieldStart, Before::fieldStart, edge, edge, space,
         unknown, false},
        {at("x" + std::string(255, ' ') + "|"), Before::space, Before::space, space, lower, edge, edge,
         false},
        {at("x" + std::string(256, ' ') + "|"), Before::space, Before::space, space, unknown, edge, edge,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field.value);
        EXPECT_EQ(before(row.field), row.before);
        EXPECT_EQ(guardedBefore(row.field), row.guarded);
        const Surroundings s = surroundings(row.field);
        EXPECT_EQ((std::vector{s.left, s.leftText, s.right, s.rightText}),
                  (std::vector{row.left, row.leftText, row.right, row.rightText}));
        EXPECT_EQ(s.insideWord, row.insideWord);
    }
    EXPECT_TRUE(surroundings(at("see /usr/lo|")).guarded);
    const FieldSnapshot selected{"x Foo y", 2, 3, std::nullopt};
    EXPECT_EQ(before(selected), Before::selection);
    EXPECT_EQ(surroundings(selected).selection, Neighbor::upper);
    EXPECT_EQ(surroundings(selected).right, Neighbor::space);
    EXPECT_EQ(surroundings(FieldSnapshot{"", 0, -1, std::nullopt}), Surroundings::unknown())
        << "a negative selection is unreadable, even in an empty field";
    const FieldSnapshot beyond{"abc", 9, 0, std::nullopt};
    EXPECT_EQ(before(beyond), Before::unknown);
    EXPECT_EQ(surroundings(beyond), Surroundings::unknown());
    const std::string run(300, 'a');
    EXPECT_EQ(guardedBefore(FieldSnapshot{run, 300, 0, std::nullopt}), Before::unknown)
        << "a word longer than the window may run past it";
}

TEST(DictationLeadingSpaceShapeTest, SpacelessScriptsEndWhereTheirBlocksEnd) {
    const std::pair<char32_t, bool> rows[] = {
        {U'a', false},   {0x0DFF, false},  {0x0E00, true},  {0x0EFF, true},  {0x0F00, false},
        {0x0FFF, false}, {0x1000, true},   {0x109F, true},  {0x10A0, false}, {0x177F, false},
        {0x1780, true},  {0x17FF, true},   {0x1800, false}, {0x303F, false}, {0x3040, true},
        {0x30FF, true},  {0x3100, false},  {0x33FF, false}, {0x3400, true},  {0x9FFF, true},
        {0xA000, false}, {0x1FFFF, false}, {0x20000, true}, {0x323AF, true}, {0x323B0, false},
    };
    for (const auto& [scalar, spaceless] : rows) {
        EXPECT_EQ(isSpaceless(platform::Text::toUtf8(std::u32string(1, scalar))), spaceless)
            << std::hex << static_cast<std::uint32_t>(scalar);
    }
    EXPECT_TRUE(isSpaceless("a\u0E31")) << "any scalar of the character counts";
}

TEST_F(DictationLeadingSpaceTest, TheLiveTypingLinesAtStartAndAfterTheFinalReadBack) {
    logStart(at("Hello, |and more"), " The end.", "Notes");
    EXPECT_EQ(
        logLinesStarting("dictation/surroundings"),
        std::vector<std::string>{
            "dictation/surroundings (shadow): moment=start left=space leftText=punctuation right=lower "
            "rightText=lower insideWord=no selection=none guarded=no starts=upper firstWord=capitalized "
            "ends=unknown period=no -> lowerFirst=yes dropPeriod=no trailingSpace=no (live, Notes)"});
    logFinal(at("Hello, |and more"), "The end.", 7, "Notes", false,
             [] { return at("Hello, The end.| More"); });
    clock.advance(0.44);
    EXPECT_EQ(logLinesStarting("dictation/surroundings").size(), 1u);
    clock.advance(0.01);
    EXPECT_EQ(logLinesStarting("dictation/surroundings").back(),
              "dictation/surroundings (shadow): moment=final left=space leftText=punctuation right=space "
              "rightText=upper insideWord=no selection=none guarded=no starts=upper firstWord=capitalized "
              "ends=sentence-end period=yes -> lowerFirst=yes dropPeriod=no trailingSpace=no periodIn=final "
              "rightAtStart=lower rightTextAtStart=lower rightMoved=yes edited=no readMs=0 (live, Notes)");
}
