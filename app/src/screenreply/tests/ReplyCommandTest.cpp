/*
 * Pins how a spoken or typed request becomes a ReplyCommand: a trigger phrase at the start picks
 * the kind, and what follows it becomes the intent. The first test runs one table through both
 * `parse` and `fromDictation`; the second pins the order of the phrase table, on which the
 * matching depends, and the names of the kinds.
 */
#include "screenreply/ReplyCommand.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

const std::string defaultIntent(ReplyCommand::defaultReplyIntent);

TEST(ReplyCommandTest, ATriggerAtTheStartPicksTheKindAndTheRestIsTheIntent) {
    using K = ReplyTaskKind;
    struct Case {
        std::string text;
        std::optional<ReplyCommand> expected;
    };
    // A trigger counts only as whole words: in "ответь на письмоИвану" the longer phrase runs into
    // a letter, so the shorter "ответь" matches and leaves "на письмоИвану". Punctuation after the
    // trigger and at the end of the intent is dropped. A bare reply trigger takes the default
    // intent, a translation keeps the full request including its trigger, and a bare "напиши
    // письмо" stays automatic.
    const Case cases[] = {
        {"  Ответь на это письмо: согласна на четверг. ", ReplyCommand{K::reply, "согласна на четверг"}},
        {"ответь на это сообщение", ReplyCommand{K::reply, defaultIntent}},
        {"ответьте пожалуйста", ReplyCommand{K::automatic, "ответьте пожалуйста"}},
        {"Переведи на английский последний абзац",
         ReplyCommand{K::translate, "Переведи на английский последний абзац"}},
        {"переведи", ReplyCommand{K::translate, "переведи"}},
        {"напиши письмо", ReplyCommand{K::automatic, "напиши письмо"}},
        {"напиши письмо Ивану, что встреча переносится",
         ReplyCommand{K::compose, "Ивану, что встреча переносится"}},
        {"Составь письмо - про отпуск!", ReplyCommand{K::compose, "про отпуск"}},
        {"напиши ответ на это: да", ReplyCommand{K::reply, "да"}},
        {"напиши ответ коротко", ReplyCommand{K::reply, "коротко"}},
        {"ответь!", ReplyCommand{K::reply, defaultIntent}},
        {"ответь?\tда", ReplyCommand{K::reply, "да"}},
        {"ОТВЕТЬ НА ПИСЬМО,\nпожалуйста", ReplyCommand{K::reply, "пожалуйста"}},
        {"ответь на письмоИвану", ReplyCommand{K::reply, "на письмоИвану"}},
        {"переведите это", ReplyCommand{K::automatic, "переведите это"}},
        {"скажи ответь", ReplyCommand{K::automatic, "скажи ответь"}},
        {"Thanks for the update", ReplyCommand{K::automatic, "Thanks for the update"}},
        {"", std::nullopt},
        {" \n\t ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyCommand::parse(c.text), c.expected) << c.text;
        EXPECT_EQ(ReplyCommand::fromDictation(c.text, true), c.expected) << c.text;
        // With the flag off even a text with a clear trigger gives no command.
        EXPECT_EQ(ReplyCommand::fromDictation(c.text, false), std::nullopt) << c.text;
    }
    // A compose phrase with nothing after it is no match at all, which is why the table expects
    // the automatic kind for it.
    EXPECT_EQ(ReplyTrigger::match("напиши письмо"), std::nullopt);
    EXPECT_EQ(ReplyTrigger::match("Thanks"), std::nullopt);
}

TEST(ReplyCommandTest, TriggersRunLongestFirstAndKindsByTheirExactNames) {
    const auto& phrases = ReplyTrigger::phrases();
    ASSERT_EQ(phrases.size(), 15u);
    // Longest first is what makes matching right: were "ответь" tried before "ответь на это
    // письмо", the words "на это письмо" would end up in the intent. The lengths here run 23, 22,
    // 20, 19, 19, 19, so the three of 19 need a stable sort.
    EXPECT_EQ(phrases.front().first, "ответь на это сообщение");
    EXPECT_EQ(phrases[1].first, "переведи на английский");
    EXPECT_EQ(phrases[2].first, "ответь на это письмо");
    EXPECT_EQ(phrases[3].first, "ответь на сообщение") << "equal lengths keep the table's order";
    EXPECT_EQ(phrases[4].first, "напиши ответ на это");
    EXPECT_EQ(phrases[5].first, "переведи на русский");
    EXPECT_EQ(phrases.back().first, "ответь");
    for (auto kind :
         {ReplyTaskKind::reply, ReplyTaskKind::compose, ReplyTaskKind::translate, ReplyTaskKind::automatic}) {
        EXPECT_EQ(replyTaskKind(rawValue(kind)), kind);
    }
    EXPECT_EQ(rawValue(ReplyTaskKind::automatic), "auto");
    // Names are compared exactly: another case, a trailing space or the enumerator's own name
    // gives no kind.
    for (std::string_view other : {"Reply", "automatic", "", "auto "}) {
        EXPECT_EQ(replyTaskKind(other), std::nullopt) << other;
    }
}

} // namespace
} // namespace marlet
