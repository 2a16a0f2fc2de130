/*
 * Checks how transcript text is read back into turns and how those turns are grouped for display.
 * Turn::parse handles a single line, stripTitle drops the heading, and parse splits the rest into
 * notes, turns and a tail. The last test feeds turns to groups, with and without folding short
 * replies into the line before them.
 */
#include "meetings/views/MeetingTranscript.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using MeetingTranscript::Document;
using MeetingTranscript::Turn;
using ::testing::ElementsAre;

TEST(MeetingTranscriptTurn, OnlyAStampASpeakerAndTheClosingMarkMakeATurn) {
    // The stamp needs two or three groups split by single colons. One digit per group is enough
    // and non-ASCII digits pass, but "123:45" fails on its three-digit start. The speaker may not
    // be blank, while the text may be. The first closing mark ends the speaker, so in "a :** b"
    // the second one stays in the text.
    struct Case {
        std::string line;
        std::optional<Turn> turn;
    } cases[] = {
        {"**12:05 Анна:** Добрый день", Turn{"12:05", "Анна", "Добрый день"}},
        {"**1:02:33 Голос 2:**", Turn{"1:02:33", "Голос 2", ""}},
        {"**00:05 Анна Петрова:**  да  ", Turn{"00:05", "Анна Петрова", "да"}},
        {"**٠٥:١٢ Anna:** x", Turn{"٠٥:١٢", "Anna", "x"}},
        {"**1:2 A:** x", Turn{"1:2", "A", "x"}},
        {"**123:45 Анна:** x", std::nullopt},
        {"**12 Анна:** x", std::nullopt},
        {"**12:34:56:07 Анна:** x", std::nullopt},
        {"**12:05 :** x", std::nullopt},
        {"**12:05:** x", std::nullopt},
        {"**12:ab Анна:** x", std::nullopt},
        {"**12::05 Анна:** x", std::nullopt},
        {"12:05 Анна:** x", std::nullopt},
        {"**12:05 Анна** x", std::nullopt},
        {"**12:05 Анна:** a :** b", Turn{"12:05", "Анна", "a :** b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Turn::parse(c.line), c.turn) << c.line;
    }
}

TEST(MeetingTranscriptDocument, NotesTurnsContinuationsAndTail) {
    // A document lists its notes, its turns and its tail, in that order. Text that opens with
    // anything but a note or a turn gives an empty document, even if a valid turn follows. After a
    // turn, any other line is added to it trimmed, until a line of exactly three hyphens starts
    // the tail.
    struct Case {
        std::string name;
        std::string text;
        Document document;
    } cases[] = {
        {"empty", "", {}},
        {"only a title", "# Zoom\n\n_5 марта · 2 мин_\n", {}},
        {"notes then a turn",
         "# Zoom\n\n> A\n>  B\n**00:01 Вы:** hi\n",
         {{"A", " B"}, {Turn{"00:01", "Вы", "hi"}}, ""}},
        {"a note without its space", ">\n**00:01 Вы:** hi", {}},
        {"a bare note mark", "> \n**00:01 Вы:** hi", {}},
        {"a plain line first", "hello\n**00:01 Вы:** hi", {}},
        {"a separator first", "---\n**00:01 Вы:** hi", {}},
        {"continuations",
         "**00:01 Вы:** раз\n  два  \n\n**00:04 Я:** b",
         {{}, {Turn{"00:01", "Вы", "раз\nдва"}, Turn{"00:04", "Я", "b"}}, ""}},
        {"a quote after a turn", "**00:01 Вы:** a\n> цитата", {{}, {Turn{"00:01", "Вы", "a\n> цитата"}}, ""}},
        {"the tail is never parsed",
         "**00:01 Вы:** a\n---\n\n_Итог_\n**00:09 Вы:** b\n\n",
         {{}, {Turn{"00:01", "Вы", "a"}}, "_Итог_\n**00:09 Вы:** b"}},
        {"four hyphens continue", "**00:01 Вы:** a\n----", {{}, {Turn{"00:01", "Вы", "a\n----"}}, ""}},
        {"leading spaces", "   **00:01 Вы:** a", {{}, {Turn{"00:01", "Вы", "a"}}, ""}},
    };
    for (const auto& c : cases) {
        // The title has to go first, because a plain line ahead of the first turn would empty the
        // document.
        EXPECT_EQ(MeetingTranscript::parse(MeetingTranscript::stripTitle(c.text)), c.document) << c.name;
    }
    EXPECT_EQ(MeetingTranscript::stripTitle("# T\n _x_ \n\n__\nbody\n\nend"), "__\nbody\n\nend")
        << "two underscores are not an italic line";
}

TEST(MeetingTranscriptGroups, ShortRepliesRideOnTheLineBeforeThem) {
    // B has one word and C has two, so both ride on a1. With them folded away, a2 follows a1 from
    // the same speaker and opens a second line in the same group, and "ok" then rides on a2.
    Turn a1{"00:01", "A", "one two three four five"};
    Turn b{"00:05", "B", "да"};
    Turn c{"00:06", "C", "ну да"};
    Turn a2{"00:07", "A", "one two three"};
    Turn a3{"00:09", "A", "ok"};
    auto folded = MeetingTranscript::groups({a1, b, c, a2, a3}, true);
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0].speaker, "A");
    EXPECT_THAT(folded[0].lines,
                ElementsAre(MeetingTranscript::Line{a1, {b, c}}, MeetingTranscript::Line{a2, {a3}}));

    // The first turn has no line to ride on. The second counts as one word, since the part from
    // the arrow on is left out, but the interjection it carries keeps it a line of its own.
    Turn shortFirst{"00:00", "B", "да"};
    Turn marked{"00:02", "C", "ну ↳ A: one two three"};
    auto kept = MeetingTranscript::groups({shortFirst, marked, a1}, true);
    ASSERT_EQ(kept.size(), 3u) << "a short first turn and one with an interjection stay lines";
    EXPECT_EQ(marked.wordCount(), 1u);
    // Without folding, the short reply splits A's two turns, giving the groups A, B, A.
    EXPECT_EQ(MeetingTranscript::groups({a1, b, a2}, false).size(), 3u);
    EXPECT_EQ(
        MeetingTranscript::groups({Turn{"00:01", "anna", "x y z"}, Turn{"00:02", "Anna", "x y z"}}, false)
            .size(),
        2u)
        << "labels differing in case are apart";
}

} // namespace
} // namespace marlet
