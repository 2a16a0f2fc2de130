#include "polish/PolishAnswerGuard.hpp"

#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PolishSetting.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PolishAnswerGuardTest : public testing::AppTest {
protected:
    PolishAnswerGuard::WordTests tests{[this](std::string_view w) { return protectedWords.contains(w); },
                                       [this](std::string_view w) { return yoGuarded.contains(w); },
                                       [](std::string_view w) { return w == "шёл" || w == "ещё"; }};
    std::set<std::string, std::less<>> protectedWords{"деплой"};
    std::set<std::string, std::less<>> yoGuarded;

    static void trust() {
        ASSERT_TRUE(platform::Defaults::standard().set(PolishSetting::trustModelKey, true));
    }
    PolishAnswerGuard::Result guard(const std::string& person, const std::string& answer,
                                    bool atStart = false, bool allowYo = true) const {
        return PolishAnswerGuard::apply(person, answer, {.atSentenceStart = atStart, .allowYo = allowYo},
                                        tests);
    }
    static std::vector<std::string> protectedLines() {
        return logLinesStarting("polish: dictionary protected");
    }
};

TEST_F(PolishAnswerGuardTest, WithoutTrustOnlyMarksReachTheField) {
    const auto result = guard("привет как дела", "Привет, как делишки");
    EXPECT_EQ(result.text, "привет, как дела");
    EXPECT_EQ(result.rejectedWords, 1);
    EXPECT_TRUE(result.applied);
    EXPECT_FALSE(result.trusted);
    EXPECT_THAT(protectedLines(), IsEmpty());
}

TEST_F(PolishAnswerGuardTest, WithTrustWordsChangeButProtectedOnesStay) {
    trust();
    const auto result = guard("деплой на сервер", "депло на сервере");
    EXPECT_EQ(result.text, "деплой на сервере");
    EXPECT_TRUE(result.trusted);
    EXPECT_THAT(protectedLines(), ElementsAre("polish: dictionary protected 1 of the person's words"));
}

TEST_F(PolishAnswerGuardTest, MidSentenceTheCapitalAndTheAddedEndGo) {
    EXPECT_EQ(guard("ну как дела", "Ну, как дела.").text, "ну, как дела");
    EXPECT_EQ(guard("ну как дела", "Ну, как дела.", true).text, "Ну, как дела")
        << "after \". \" the capital stays";
    EXPECT_EQ(guard("ну как дела?", "Ну, как дела?", true).text, "Ну, как дела?")
        << "the person's own end stays";
}

TEST_F(PolishAnswerGuardTest, TheSurroundingWhiteSpaceComesBackAndNoEndIsAddedBeforeIt) {
    const auto result = guard("  привет как дела\n", "привет, как дела.");
    EXPECT_EQ(result.text, "  привет, как дела\n");
    EXPECT_EQ(guard("\t привет как дела \r\n", "Привет, как дела!").text, "\t привет, как дела \r\n");
}

TEST_F(PolishAnswerGuardTest, ACapitalAfterALineBreakStaysOneAfterASpaceIsLowered) {
    EXPECT_EQ(guard("первая строка\nвторая строка", "Первая строка.\nВторая строка.", true).text,
              "Первая строка.\nВторая строка");
    EXPECT_EQ(guard("первая строка вторая строка", "Первая строка Вторая строка", true).text,
              "Первая строка вторая строка");
}

TEST_F(PolishAnswerGuardTest, TheYoClassRepairFollowsItsGuards) {
    EXPECT_EQ(guard("он шол домой", "он шёл домой").text, "он шёл домой");
    yoGuarded.insert("шол");
    EXPECT_EQ(guard("он шол домой", "он шёл домой").text, "он шол домой");
    yoGuarded.clear();
    ASSERT_TRUE(platform::Defaults::standard().set(PolishSetting::yoClassFixOffKey, true));
    EXPECT_EQ(guard("он шол домой", "он шёл домой").text, "он шол домой");
}

TEST_F(PolishAnswerGuardTest, YoNeedsTheContextsLeave) {
    EXPECT_EQ(guard("еще раз", "ещё раз").text, "ещё раз");
    EXPECT_EQ(guard("еще раз", "ещё раз", false, false).text, "еще раз");
}

TEST_F(PolishAnswerGuardTest, ARefusedMergeGivesThePersonsTextAsItCame) {
    const auto result = guard(" привет ", "   ");
    EXPECT_EQ(result.text, " привет ");
    EXPECT_FALSE(result.applied);
}

TEST(PolishAnswerGuardWords, WordCaseRepair) {
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("один два три", "Один Два"), "Один Два")
        << "word counts differ";
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("один два", "Один Два"), "Один два");
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("один. два", "Один. Два"), "Один. Два");
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("один… два", "Один… Два"), "Один… Два");
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("ok, iPhone", "Ok, IPhone"), "Ok, iPhone");
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("a 5 b", "a 5 B"), "a 5 b");
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("Anna met bob", "Anna met Bob"), "Anna met bob");
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("", "Один"), "Один");
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("— да", "— Да"), "— да") << "the first word, after a dash";
    EXPECT_EQ(PolishAnswerGuard::repairWordCase("я да", "Ну, Да"), "Ну, да")
        << "a one-letter first word counts";
}

TEST(PolishAnswerGuardWords, AddedSentenceEnd) {
    EXPECT_EQ(PolishAnswerGuard::trimAddedSentenceEnd("да", "да?!"), "да");
    EXPECT_EQ(PolishAnswerGuard::trimAddedSentenceEnd("да.  ", "да!"), "да!");
    EXPECT_EQ(PolishAnswerGuard::trimAddedSentenceEnd("да", "да.»"), "да.»");
    EXPECT_EQ(PolishAnswerGuard::trimAddedSentenceEnd("да", "да…"), "да");
}

TEST(PolishContextStart, BackOverSpacesAndTabsOnly) {
    struct Row {
        std::u16string text;
        std::size_t offset;
        bool start;
    };
    for (const auto& row : std::vector<Row>{{u"", 0, true},
                                            {u"   x", 3, true},
                                            {u"Hi. x", 4, true},
                                            {u"Hi.\t x", 5, true},
                                            {u"a? x", 3, true},
                                            {u"a\u2026 x", 3, true},
                                            {u"a, x", 3, false},
                                            {u"a\nx", 2, true},
                                            {u"a\u2029x", 2, true},
                                            {u"a \n x", 4, true},
                                            {u"ab x", 3, false},
                                            {u"a. x", 99, false},
                                            {u"a.", 99, true},
                                            {u"\U0001F600 x", 3, false}}) {
        EXPECT_EQ(PolishContext::isSentenceStartAt(row.text, row.offset), row.start)
            << platform::Text::toUtf8(row.text) << " @" << row.offset;
    }
}

// The context the client hands the guard: ё only for Russian, the start from the whole text.
TEST_F(PolishAnswerGuardTest, TheContextOfASentText) {
    const LayoutSwitcher switcher;
    const struct {
        std::string_view text, whole;
        std::size_t start;
        bool atSentenceStart, allowYo;
    } cases[] = {
        {"ещё раз шёл домой", "Ну. ещё раз шёл домой", 4, true, true},
        {"ещё раз шёл домой", "Ну, ещё раз шёл домой", 4, false, true},
        {"this is latin text", "this is latin text", 0, true, false},
        {"їжак і ґанок біля хати", "їжак і ґанок біля хати", 0, true, false},
    };
    for (const auto& c : cases) {
        const auto context = PolishContext::make(c.text, c.whole, c.start, switcher);
        EXPECT_TRUE(context.typedByHand) << c.whole;
        EXPECT_EQ(context.atSentenceStart, c.atSentenceStart) << c.whole;
        EXPECT_EQ(context.allowYo, c.allowYo) << c.whole;
        EXPECT_EQ(PolishContext::allowsYo(c.text, switcher), c.allowYo) << c.whole;
    }
}

} // namespace
} // namespace marlet
