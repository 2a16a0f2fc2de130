/*
 * Follows a dictated text through its custom voice command: matching the stored commands, running
 * the match with the remaining words as argument, and dealing with the result. A fake runner
 * records what would have been executed and answers at once, so no shell is started. The tests
 * then look at the completion flag, the history, the log and the notice to see where the text or
 * the failure ended up.
 */
#include "dictation/DictationDelivery.hpp"

#include "dictation/DictationHistory.hpp"
#include "dictation/VoiceCommandNotice.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Runs = std::vector<std::pair<std::string, std::string>>;

// Here done stays empty until the completion is called, so a missing call can be told from one
// that reports false.
class DictationDeliveryTest : public testing::AppTest {
protected:
    Runs runs;
    std::optional<bool> done;

    // The returned function refers to the fixture's runs and must not be used after the test has
    // ended.
    VoiceCommands::Runner runner(VoiceCommandResult result) {
        return [this, result](const std::string& command, const std::string& argument,
                              VoiceCommands::Completion completion) {
            runs.emplace_back(command, argument);
            completion(result);
        };
    }
    DictationDelivery::Completion completion() {
        return [this](bool landed) { done = landed; };
    }
};

TEST_F(DictationDeliveryTest, AMatchedCommandRunsWithTheArgumentAndOnlyItsLengthIsLogged) {
    VoiceCommands::setStoredText("заметка = recorder --tag x");
    DictationDelivery::deliverWithVoiceCommands("Заметка купить молоко", nullptr, false, true, completion(),
                                                runner(VoiceCommandResult::silent()));
    EXPECT_EQ(runs, (Runs{{"recorder --tag x", "купить молоко"}}));
    EXPECT_EQ(done, true);
    // The log shows the argument's length in characters, not bytes: "купить молоко" is 6 + 1 + 6 =
    // 13, although its UTF-8 form takes 25 bytes. The words themselves stay out of the line.
    EXPECT_THAT(logLinesStarting("Custom dictation command"),
                ElementsAre("Custom dictation command: inputChars=13"));

    // Without the clear, the entry from the first delivery would look like a second run.
    runs.clear();
    DictationDelivery::deliverWithVoiceCommands("Заметка купить молоко", nullptr, true, false, completion(),
                                                runner(VoiceCommandResult::silent()));
    clock.runUntilIdle();
    EXPECT_TRUE(runs.empty()) << "after formatting commands or in literal text no command runs";
}

TEST_F(DictationDeliveryTest, WhereNothingMayBeTypedAnOutputIsKeptAndAFailureIsLogged) {
    struct Case {
        VoiceCommandResult result;
        bool landed;
        std::vector<std::string> history;
        long failureLines;
    };
    // The predicate passed below returns false, meaning that nothing may be typed. An output then
    // goes to the history and is reported as not landed, a failure leaves the history empty and
    // adds one log line, and a silent command counts as landed because it has nothing to type.
    for (const auto& c : std::vector<Case>{
             {VoiceCommandResult::output("ответ"), false, {"ответ"}, 0},
             {VoiceCommandResult::failed("exit code 1"), false, {}, 1},
             {VoiceCommandResult::silent(), true, {}, 0},
         }) {
        DictationHistory::clear();
        // The log keeps growing from row to row, so only the difference from this count belongs to
        // the current row.
        const long before =
            logCount("Custom dictation command failed; trying original dictation in its original editor");
        std::optional<bool> landed;
        DictationDelivery::handleCommandResult(
            c.result, "надиктовано", [] { return false; }, false, [&](bool value) { landed = value; });
        EXPECT_EQ(landed, c.landed) << c.result.text;
        EXPECT_EQ(DictationHistory::items(), c.history) << c.result.text;
        EXPECT_EQ(
            logCount("Custom dictation command failed; trying original dictation in its original editor") -
                before,
            c.failureLines);
    }
}

// A command that could not run is told of once, until the commands change; one that ran and failed, or
// a notice the plate could not show, tells nothing. The dictated text is delivered either way.
TEST_F(DictationDeliveryTest, ACommandThatCouldNotRunIsToldOfOnceUntilTheCommandsChange) {
    std::vector<std::string> shown;
    bool plateFree = true;
    // The callback's return value tells the notice whether the plate really showed the text. After
    // false the notice is still owed, so a later dictation can show it.
    platform::Platform::current().install(
        std::make_shared<VoiceCommandNotice>([&](const InterfaceText& text) {
            if (plateFree) {
                shown.push_back(text.resolved());
            }
            return plateFree;
        }));
    const auto dictate = [&](const VoiceCommandResult& result) {
        done.reset();
        DictationDelivery::deliverWithVoiceCommands("Заметка купить молоко", nullptr, false, true, completion(),
                                                    runner(result));
        // Lets queued work finish before the expectations look at the notices and the log.
        clock.runUntilIdle();
    };
    const VoiceCommandResult notRun = VoiceCommandResult::notRun("sh: 1: recorder: not found");
    VoiceCommands::setStoredText("заметка = recorder --tag x");
    plateFree = false;
    dictate(notRun);
    EXPECT_TRUE(shown.empty()) << "a busy plate";
    plateFree = true;
    dictate(VoiceCommandResult::failed("exit code 1"));
    EXPECT_TRUE(shown.empty()) << "a command that ran";
    // Two equal failures in a row, yet a single notice: the second one finds it already told.
    dictate(notRun);
    dictate(notRun);
    EXPECT_THAT(shown, ElementsAre(VoiceCommandNotice::text("заметка").resolved()));
    // Only the tag differs, and that is enough to count as changed commands and allow one more
    // notice.
    VoiceCommands::setStoredText("заметка = recorder --tag y");
    dictate(notRun);
    EXPECT_EQ(shown.size(), 2u) << "the commands changed";
    // Two notices against five failures: the busy plate, the command that ran and the repeated
    // failure each add a failure line but no notice.
    EXPECT_EQ(logCount(std::string(VoiceCommandNotice::toldLine)), 2);
    EXPECT_EQ(logCount("Custom dictation command failed; trying original dictation in its original editor"), 5);
    for (const auto& line : logLines()) {
        EXPECT_THAT(line, Not(HasSubstr("not found"))) << "the shell's message is never logged";
    }
}

} // namespace
} // namespace marlet
