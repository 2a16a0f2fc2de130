/*
 * Checks how a text is divided into a leading part left as it is and a trailing part sent for
 * correction. The sentence split is tested alone first, then the scope object, which sends the
 * whole text, its last sentence, or what follows an earlier polish. That object keeps the last
 * output and its paragraph between calls, so the steps of the paragraph test depend on their
 * order.
 */
#include "polish/PolishScope.hpp"

#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Split = PolishScope::Split;

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(PolishScopeSplitTest, TheLastSentenceStartsAfterTheLastEndThatSomethingFollows) {
    struct Case {
        std::string text;
        Split split;
    };
    // Joined together, the two parts give back the input in each row. An end needs something other
    // than white space after it, so "Всё.  " stays whole. A full stop inside a number counts as an
    // end too: "цена 3.14 рубля" is cut after "3.".
    for (const Case& c : std::vector<Case>{
             {"Первое. второе", {"Первое. ", "второе"}},
             {"без конца", {"", "без конца"}},
             {"одно предложение.", {"", "одно предложение."}},
             {"Раз! Два? Три… четыре", {"Раз! Два? Три… ", "четыре"}},
             {"Он сказал: «Стоп.» Потом ушёл", {"Он сказал: «Стоп.» ", "Потом ушёл"}},
             {"Так?!) \n\tдальше", {"Так?!) \n\t", "дальше"}},
             {"цена 3.14 рубля", {"цена 3.", "14 рубля"}},
             {"Конец.\r\nНачало", {"Конец.", "\r\nНачало"}},
             {"Всё.  ", {"", "Всё.  "}},
             {"", {"", ""}},
             {". второе", {". ", "второе"}},
         }) {
        EXPECT_EQ(PolishScope::splitLastSentence(c.text), c.split) << c.text;
    }
}

class PolishScopeTest : public testing::AppTest {
protected:
    PolishScope scope;
};

TEST_F(PolishScopeTest, ASelectionAboveTheCapSendsOnlyItsLastSentence) {
    // 3991 letters, the full stop, the space and the 7 letters of "хвостик" make exactly 4000, and
    // a text at the cap is still sent whole.
    const std::string atCap = repeated("ы", 3991) + ". хвостик";
    // Counted in graphemes, because each Cyrillic letter takes two bytes in UTF-8 and size() would
    // give nearly twice the number.
    ASSERT_EQ(platform::Text::graphemes(atCap).size(), 4000u);
    EXPECT_EQ(scope.scope(atCap, true, std::nullopt), (Split{"", atCap}));
    EXPECT_THAT(logLinesStarting("polish: selection"), IsEmpty());

    const std::string aboveCap = atCap + "и";
    EXPECT_EQ(scope.scope(aboveCap, true, std::nullopt), (Split{repeated("ы", 3991) + ". ", "хвостики"}));
    EXPECT_THAT(logLinesStarting("polish: selection"),
                ElementsAre("polish: selection 4001 chars — above the cap 4000, correcting the last sentence"));

    // With the flag false the same text is cut at the same place, but it is logged as a paragraph.
    EXPECT_EQ(scope.scope(aboveCap, false, std::nullopt).text, "хвостики");
    EXPECT_THAT(logLinesStarting("polish: paragraph"),
                ElementsAre("polish: paragraph 4001 chars exceeds 4000; polishing the last sentence"));
}

TEST_F(PolishScopeTest, AParagraphPolishedBeforeSendsOnlyWhatWasTypedAfterIt) {
    const PolishParagraphIdentity field{42, 7, 0};
    EXPECT_EQ(scope.scope("привет как дела", false, field), (Split{"", "привет как дела"}));
    // Set after the first call, which made this paragraph the remembered one; a change of
    // paragraph empties the output.
    scope.lastPolishOutput = "Привет, как дела?";

    EXPECT_EQ(scope.scope("Привет, как дела? ", false, field), (Split{"Привет, как дела? ", ""}))
        << "only white space after the boundary: nothing new";
    // The boundary lies right after the question mark, so the space goes with the new words,
    // unlike above, where nothing but the space was left.
    EXPECT_EQ(scope.scope("Привет, как дела? а у тебя", false, field),
              (Split{"Привет, как дела?", " а у тебя"}));
    EXPECT_EQ(scope.lastPolishOutput, "Привет, как дела?");

    EXPECT_EQ(scope.scope("Привет, как дела? а у тебя", false, PolishParagraphIdentity{42, 7, 5}),
              (Split{"", "Привет, как дела? а у тебя"}))
        << "another paragraph forgets the boundary";
    EXPECT_TRUE(scope.lastPolishOutput.empty());
    EXPECT_EQ(scope.lastPolishParagraphID, (PolishParagraphIdentity{42, 7, 5}));

    scope.lastPolishOutput = "Привет";
    // The stored "Привет" is a prefix of this text and would cut it, but a selection ignores the
    // boundary.
    EXPECT_EQ(scope.scope("Привет, мир", true, std::nullopt), (Split{"", "Привет, мир"}))
        << "the person's own selection is sent whole";
    EXPECT_EQ(scope.lastPolishParagraphID, std::nullopt);
}

} // namespace
} // namespace marlet
