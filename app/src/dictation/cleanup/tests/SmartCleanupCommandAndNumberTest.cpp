/*
 * Tests the spoken-command and number processors one at a time, and one command through the whole
 * engine. Tables of inputs pin the rewritten text, and separate checks pin the trace entries. The
 * processors leave spacing around their replacements alone, so several expected texts hold spaces
 * that a full engine run would tidy.
 */
#include "dictation/DictationFormattingCommands.hpp"
#include "dictation/cleanup/SmartCleanupCommandProcessor.hpp"
#include "dictation/cleanup/SmartCleanupNumberProcessor.hpp"
#include "dictation/cleanup/tests/SmartCleanupFixture.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet::testing {
namespace {

using Stage = SmartCleanupStage;

class SmartCleanupCommandAndNumberTest : public SmartCleanupTest {};

TEST_F(SmartCleanupCommandAndNumberTest, SpokenPunctuationOnlyInStructuredMode) {
    // Clean mode must leave both the text and the trace untouched, as dictated prose may contain
    // the word "comma" itself.
    auto clean = run(SmartCleanupCommandProcessor{}, "Hello comma world", SmartCleanupMode::clean);
    EXPECT_EQ(clean.text, "Hello comma world");
    EXPECT_TRUE(clean.trace.empty());

    struct Case {
        std::string input;
        std::string expected;
    };
    // The rows cover letter case, whole-word matching ("commas" stays) and phrases that contain a
    // shorter one: "точка с запятой" must become a semicolon as a unit, although it begins with
    // the word for a full stop.
    const Case cases[] = {
        {"Hello comma world", "Hello , world"},
        {"Question mark", "?"},
        {"a COMMA b comma c", "a , b , c"},
        {"commas semicolons periodic", "commas semicolons periodic"},
        {"раз точка с запятой два", "раз ; два"},
        {"Hi new paragraph there", "Hi \n\n there"},
        {"с новой строки да", "\n да"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(SmartCleanupCommandProcessor{}, c.input).text, c.expected) << c.input;
    }
    // Two commas give one entry, since the trace records that a rule changed the text and not how
    // many times.
    EXPECT_EQ(run(SmartCleanupCommandProcessor{}, "a comma b comma c").trace,
              (std::vector{traced(Stage::structure, "en.command.comma", "en")}));
    EXPECT_EQ(run(SmartCleanupCommandProcessor{}, "раз точка с запятой два").trace,
              (std::vector{traced(Stage::structure, "ru.command.semicolon", "ru")}));
}

TEST_F(SmartCleanupCommandAndNumberTest, SpokenFormattingCommandsAreLeftToTheirOwner) {
    auto kept = run(SmartCleanupCommandProcessor{}, "Hi insert new paragraph there");
    EXPECT_EQ(kept.text, "Hi insert new paragraph there");
    EXPECT_TRUE(kept.trace.empty());
    // The protected phrase shields just itself: the comma later in the sentence is still replaced
    // and traced.
    EXPECT_EQ(run(SmartCleanupCommandProcessor{}, "Hi insert new paragraph there comma ok").trace,
              (std::vector{traced(Stage::structure, "en.command.comma", "en")}));

    // With formatting commands switched off, nobody else owns the phrase, so "new paragraph" is
    // replaced and "insert" stays behind as an ordinary word. The engine run then removes the
    // spaces around the break.
    ASSERT_TRUE(platform::Defaults::standard().set(DictationFormattingCommands::enabledKey, false));
    EXPECT_EQ(run(SmartCleanupCommandProcessor{}, "Hi insert new paragraph there").text,
              "Hi insert \n\n there");
    EXPECT_EQ(engine("Hi insert new paragraph there", SmartCleanupMode::structured).text,
              "Hi insert\n\nthere");
}

TEST_F(SmartCleanupCommandAndNumberTest, NumbersAskedForOrFollowedByAUnit) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // A number word is converted when a cue asks for it or a unit follows. One word is taken at a
    // time, so "двадцать пять процентов" keeps "двадцать" and yields "5%". Words without a known
    // value, digits glued to a letter and a digit run too long for a 64-bit integer stay as
    // dictated.
    const Case cases[] = {
        {"пять процентов", "5%"},
        {"Пять Процентов", "5%"},
        {"двадцать килограммов", "20 кг"},
        {"ten minutes", "10 min"},
        {"three hours", "3 h"},
        {"5 percent", "5%"},
        {"цифрой семь", "7"},
        {"as a number seven", "7"},
        {"цифрой пять процентов", "5%"},
        {"двадцать пять процентов", "двадцать 5%"},
        {"цифрой двадцать один", "20 один"},
        {"пятьдесят процентов", "пятьдесят процентов"},
        {"x5 percent", "x5 percent"},
        {"5%", "5%"},
        {"20 кг", "20 кг"},
        {"10 min", "10 min"},
        {"99999999999999999999 percent", "99999999999999999999 percent"},
    };
    for (const auto& c : cases) {
        auto once = run(SmartCleanupNumberProcessor{}, c.input);
        EXPECT_EQ(once.text, c.expected) << c.input;
        // The second run guards against a rule matching its own output, such as the "5%" it has
        // just written.
        EXPECT_EQ(run(SmartCleanupNumberProcessor{}, once.text).text, once.text) << c.input;
    }
    EXPECT_EQ(run(SmartCleanupNumberProcessor{}, "пять процентов", SmartCleanupMode::clean).text,
              "пять процентов");
    // Two rules act in turn: the cue first makes "5 процентов", then the unit rule makes "5%".
    // Each leaves its own entry.
    EXPECT_EQ(run(SmartCleanupNumberProcessor{}, "цифрой пять процентов").trace,
              (std::vector{traced(Stage::numbers, "ru.number.explicit", "ru"),
                           traced(Stage::numbers, "ru.unit.percent", "ru")}));
    EXPECT_TRUE(run(SmartCleanupNumberProcessor{}, "20 кг").trace.empty());
}

} // namespace
} // namespace marlet::testing
