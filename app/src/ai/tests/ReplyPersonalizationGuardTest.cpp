/*
 * Covers the guard that takes guessed names out of drafted replies. Guard::check decides from the
 * source and the task kind whether to act, then works line by line: a salutation is made neutral,
 * and a name under a closing phrase gives way to the configured signature or is removed. The
 * helpers neutralSalutation, neutralSignOff and looksLikePersonName are tested alone first or
 * last, and the check tests show how their results combine with the warning and the confirmation
 * flag. In the line helpers, nullopt means that the line stays as written.
 */
#include "ai/ReplyPersonalizationGuard.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace Guard = ReplyPersonalizationGuard;

const std::string recipientWarning = "Имя в обращении убрано: текст всего окна не подтверждает адресата.";
const std::string senderWarning = "Имя в подписи убрано или заменено на настроенную подпись.";

// The confirmation flag starts as false, so a true after the check can only have been set by the
// guard.
QuickReplyResult draft(std::string reply, std::string warning = "") {
    return {"Ответ", std::move(reply), "ru", false, std::move(warning), {}};
}

class ReplyPersonalizationGuardTest : public testing::AppTest {};

TEST_F(ReplyPersonalizationGuardTest, OnlyRepliesToWholeWindowTextAreTouched) {
    // The salutation must be one the guard would rewrite; otherwise "unchanged" would say nothing
    // about the source or the kind.
    const auto named = draft("Dear Anna,\nThanks for the update.");
    struct Case {
        std::optional<ScreenContextSource> source;
        ReplyTaskKind kind;
        bool changed;
    };
    const Case cases[] = {
        {ScreenContextSource::axWindow, ReplyTaskKind::reply, true},
        {ScreenContextSource::ocr, ReplyTaskKind::reply, true},
        {ScreenContextSource::axSelection, ReplyTaskKind::reply, false},
        {std::nullopt, ReplyTaskKind::reply, false},
        {ScreenContextSource::axWindow, ReplyTaskKind::compose, false},
        {ScreenContextSource::ocr, ReplyTaskKind::translate, false},
        {ScreenContextSource::axWindow, ReplyTaskKind::automatic, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Guard::check(named, c.source, c.kind, "") != named, c.changed) << rawValue(c.kind);
        // The instruction given to the model and the check afterwards follow the same condition: a
        // reply to axWindow or ocr text. Changing one without the other fails here.
        EXPECT_EQ(Guard::noisyContextInstruction(c.source, c.kind).empty(), !c.changed) << rawValue(c.kind);
    }
    EXPECT_EQ(std::ranges::count(
                  Guard::noisyContextInstruction(ScreenContextSource::ocr, ReplyTaskKind::reply), '\n'),
              2);
}

TEST_F(ReplyPersonalizationGuardTest, ASalutationNamingSomeoneBecomesANeutralGreeting) {
    struct Case {
        std::string line;
        std::optional<std::string> greeting;
    };
    // What follows the greeting has to look like a name as a whole. "hi Team," is rewritten
    // because of its capital, "hi team," is not. No space is needed: "HiAnna" leaves "Anna", a
    // name, while "Hiroshi, thanks" leaves "roshi, thanks", which is none. The replacement keeps
    // to the language of the line.
    const Case cases[] = {
        {"Dear Mr. Smith,", "Hello,"},
        {"Привет, Анна!", "Привет!"},
        {"hi team,", std::nullopt},
        {"hi Team,", "Hello,"},
        {"Hi Anna, thanks a lot for the quick answer", std::nullopt},
        {"Hiroshi, thanks", std::nullopt},
        {"HiAnna", "Hello,"},
        {"Здравствуйте, Иван Петрович!", "Здравствуйте!"},
        {"ЗДРАВСТВУЙТЕ: Иван", "Здравствуйте!"},
        {"Уважаемая г-жа Иванова,", "Здравствуйте!"},
        {"Hello,", std::nullopt},
        {"Hello, 42", std::nullopt},
        {"Hey - , Bob", "Hello,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Guard::neutralSalutation(c.line), c.greeting) << c.line;
    }
}

TEST_F(ReplyPersonalizationGuardTest, ANameUnderTheSignOffBecomesTheSignatureOrGoes) {
    struct Case {
        std::string line;
        std::string signature;
        std::optional<std::string> expected;
    };
    // A line changes only when a known closing phrase stands before the separator and a name after
    // it. The space before a dash is dropped, hence "Thanks— Ivan". The signature is trimmed
    // first, and one equal to the name already there means no change.
    const Case cases[] = {
        {"Thanks — Anna", "Ivan", "Thanks— Ivan"},
        {"Best regards, Anna", "", "Best regards,"},
        {"С уважением, Иван", "Иван", std::nullopt},
        {"С уважением, Иван", " Пётр \n", "С уважением, Пётр"},
        {"See you, Anna", "Ivan", std::nullopt},
        {"Thanks, the team", "Ivan", std::nullopt},
        {"Thanks - Anna-Maria", "", std::nullopt}, // the last hyphen splits the name
        {"Thanks - Anna", "", "Thanks-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Guard::neutralSignOff(c.line, c.signature), c.expected) << c.line;
    }
}

TEST_F(ReplyPersonalizationGuardTest, TheCheckRewritesTheLinesAndMarksTheReplyForReview) {
    const auto window = ScreenContextSource::axWindow;
    const auto reply = ReplyTaskKind::reply;
    struct Case {
        std::string name;
        QuickReplyResult in;
        std::string signature;
        std::string reply;
        std::string warning;
    };
    // The rewritten reply also loses blank lines at its start and end. With no signature, the line
    // holding only the name disappears. An earlier warning is trimmed and kept in front; when both
    // names go, the recipient's warning comes before the sender's.
    const Case cases[] = {
        {"two-line sign-off, signature set", draft("Hello,\n\nDone.\n\nBest regards,\nAnna\n"), "Ivan",
         "Hello,\n\nDone.\n\nBest regards,\nIvan", senderWarning},
        {"two-line sign-off, no signature", draft("Done.\n\nBest regards,\n  Anna  \n\n"), "",
         "Done.\n\nBest regards,", senderWarning},
        {"old warning first", draft("Привет, Анна!\nГотово.", " Проверьте дату \n"), "", "Привет!\nГотово.",
         "Проверьте дату " + recipientWarning},
        {"both", draft("\n  \nDear Dr. Brown,\nSee below.\nThanks — Anna"), "Ivan",
         "Hello,\nSee below.\nThanks— Ivan", recipientWarning + " " + senderWarning},
    };
    for (const auto& c : cases) {
        auto out = Guard::check(c.in, window, reply, c.signature);
        EXPECT_EQ(out.reply, c.reply) << c.name;
        EXPECT_EQ(out.warning, c.warning) << c.name;
        EXPECT_TRUE(out.needsConfirmation) << c.name;
        EXPECT_EQ(out.actionTitle, c.in.actionTitle);
        EXPECT_EQ(out.outputLanguage, c.in.outputLanguage);
    }

    const auto own = draft("Готово.\nС уважением, Иван", "Старое");
    // The whole result is compared, so the old warning stays and the confirmation flag remains
    // false.
    EXPECT_EQ(Guard::check(own, window, reply, "Иван"), own)
        << "the person's own signature stays, no warning";
    // A lone name has no closing phrase on a line above it, so it is taken as content. "Thanks,
    // Anna" below is also one line, but holds both parts itself and is rewritten.
    const auto single = draft("Anna");
    EXPECT_EQ(Guard::check(single, window, reply, "Ivan"), single)
        << "one line never reaches the two-line sign-off";
    const auto oneLine = draft("Thanks, Anna");
    EXPECT_EQ(Guard::check(oneLine, window, reply, "").reply, "Thanks,");
}

TEST_F(ReplyPersonalizationGuardTest, ANameIsOneToFourCapitalisedWordsBesideHonorifics) {
    struct Case {
        std::string text;
        bool name;
    };
    // Outer spaces, quotes and punctuation are ignored. Honorifics do not count as names: "Dr.
    // Prof. Brown" passes on "Brown", and "Mr." alone leaves nothing. Four words pass, five do
    // not, and one uncapitalised word is enough to fail, as in "Анна петровна". "Élodie" shows
    // that capitals outside ASCII and Cyrillic count.
    const Case cases[] = {
        {"Anna", true},        {"  Anna Maria!  ", true},
        {"mr. smith", false},  {"Dr. Prof. Brown", true},
        {"Mr.", false},        {"", false},
        {"A B C D", true},     {"A B C D E", false},
        {"'Anna'", true},      {"42", false},
        {"«Анна»", true},      {"Анна петровна", false},
        {"\u00c9lodie", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Guard::looksLikePersonName(c.text), c.name) << c.text;
    }
    // The indices refer to the original list, blanks included, so the second line with text is 4
    // and not 1. A lone "\r" counts as blank.
    EXPECT_EQ(Guard::nonBlankLineIndices({"a", " \t", "", "\r", "b"}), (std::vector<std::size_t>{0, 4}));
}

} // namespace
} // namespace marlet
