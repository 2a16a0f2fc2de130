/*
 * Checks which capitalised words in generated notes are reported because neither the transcript
 * nor the extra reference text supports them. ungrounded() walks the notes and isGrounded() judges
 * a single word against a reference.
 */
#include "meetings/MeetingGrounding.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using GroundingWords = std::vector<std::string>;

TEST(MeetingGrounding, CapitalisedWordsTheReferenceDoesNotBearOut) {
    // Ольгой is borne out by "ольг" but not by the three letters "оль", so case endings may differ
    // while a longer stem must match. A colon or a new line opens a sentence, which excuses
    // Василий; a comma does not. Repeats are reported once, in their first spelling.
    struct Case {
        std::string notes;
        std::string transcript;
        GroundingWords ungrounded;
    } cases[] = {
        {"Обсудили бюджет с Петром.", "Петр сказал", {}},
        {"Обсудили бюджет с Петром.", "Иван сказал", {"Петром"}},
        {"Итоги: Василий подготовит отчёт", "", {}},
        {"Итоги, Василий подготовит отчёт", "", {"Василий"}},
        {"Next steps for Globex", "next week", {"Globex"}},
        {"Next steps for Globex", "", {"Next", "Globex"}},
        {"Ян и AI.", "", {}},
        {"J. Smith and Jones", "", {"Smith", "Jones"}},
        {"## Участники\nОбсудили с Марией", "", {"Марией"}},
        {"ACME and Acme, Acme.", "", {"ACME"}},
        {"Пётр Иванов", "петр", {"Иванов"}},
        {"with Émile", "", {"Émile"}},
        {"Émile came", "", {}},
        {"Обсудили Петрову", "петр", {}},
        {"Встреча с Олей", "оля", {"Олей"}},
        {"Встреча с Ольгой", "ольг", {}},
        {"Встреча с Ольгой", "оль", {"Ольгой"}},
        {"Звонок с Олегом и Олегом", "", {"Олегом"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingGrounding::ungrounded(c.notes, c.transcript, ""), c.ungrounded) << c.notes;
    }
    EXPECT_EQ(MeetingGrounding::ungrounded("Meet Globex", "", "Globex\nterms"), GroundingWords{"Meet"});
    EXPECT_TRUE(MeetingGrounding::isGrounded("...", "x"));
    // Four shared letters do not carry a Latin word.
    EXPECT_FALSE(MeetingGrounding::isGrounded("Globex", "glob"));
}

} // namespace
} // namespace marlet
