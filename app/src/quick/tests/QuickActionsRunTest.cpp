/*
 * Runs actions and applies finished results without a gateway, and checks what reaches the
 * pasteboard, the dictionary, the editor's field and the bar. SetUp selects all of "hello world!"
 * and diverts the bar's errors and results into vectors. A test reads the selection first and may
 * then change the editor before it calls run() or applyResult(), because the controller has to
 * notice whether its source is still as it was. Timed steps happen only when the test moves the
 * clock.
 */
#include "clipboard/ClipboardManager.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/tests/QuickActionTestSelections.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Panel = QuickActionPanelController;

class QuickActionsRunTest : public testing::AppTest {
protected:
    void SetUp() override {
        app = launchTextEditor();
        field = app->focusedField();
        app->modify([&] {
            field->setValue("hello world!");
            field->selectAll();
        });
        // The flag is kept with the message because it tells whether the error comes with a
        // settings button.
        bar.errorPresenter = [this](const InterfaceText& shown, bool settings) {
            const std::string message = shown.resolved();
            errors.push_back({message, settings});
        };
        bar.resultPresenter = [this](CloudResultRequest request) { results.push_back(std::move(request)); };
        clock.runUntilIdle(); // the launch's activation notice, which hides the bar, is in
    }

    // The selection as the bar would get it now.
    QuickActionSelection readSelection() { return testing::readSelectionNow(clock); }
    std::vector<std::string> shownMessages() const { return logLinesStarting("Quick Actions: copied"); }
    std::string pasteboardText() { return desktop.pasteboard().string().value_or(""); }
    // Builds the result a finished rewrite would hand over, so applyResult() can be tested without
    // a request.
    QuickActionTransformResult rewritten(std::string text) {
        QuickActionTransformResult result;
        result.actionTitle = "Улучшено";
        result.text = std::move(text);
        return result;
    }

    QuickActionsController& controller = QuickActionsController::shared();
    Panel& bar = Panel::shared();
    std::shared_ptr<platform::StandInApp> app;
    std::shared_ptr<platform::TextField> field;
    std::vector<std::pair<std::string, bool>> errors;
    std::vector<CloudResultRequest> results;
};

TEST_F(QuickActionsRunTest, CopyPutsTheTextOnThePasteboardAndInTheHistoryOnce) {
    const auto selection = readSelection();
    controller.run(QuickActionID::copy, selection);
    clock.runUntilIdle();
    EXPECT_EQ(pasteboardText(), "hello world!");
    const auto& items = ClipboardManager::shared().items();
    // Counts the matches instead of looking for one, so a copy recorded twice would fail.
    EXPECT_EQ(std::ranges::count_if(items, [](const auto& item) { return item.text == "hello world!"; }), 1);
    EXPECT_EQ(logCount("Quick Actions: copied 12 chars"), 1);
    EXPECT_EQ(bar.state(), Panel::State::message);
}

TEST_F(QuickActionsRunTest, AddToDictionaryTakesOneWordOnce) {
    // The starting entries are kept because the test compares against them and does not assume an
    // empty dictionary.
    const auto before = PersonalDictionary::entries();
    QuickActionSelection phrase;
    phrase.text = "two words";
    phrase.anchor = {300, 300};
    // Two words are refused without a trace: the entries stay the same and no dictionary line is
    // logged.
    controller.run(QuickActionID::addToDictionary, phrase);
    EXPECT_EQ(PersonalDictionary::entries(), before);
    EXPECT_TRUE(logLinesStarting("personal dictionary: ").empty());

    QuickActionSelection word = phrase;
    word.text = "Marletto";
    word.bundleID = "com.apple.TextEdit";
    controller.run(QuickActionID::addToDictionary, word);
    // The repeat must change nothing, so the size grows by one in total and the second log line
    // reports the word as already there.
    controller.run(QuickActionID::addToDictionary, word);
    const auto after = PersonalDictionary::entries();
    ASSERT_EQ(after.size(), before.size() + 1);
    // A new word goes to the front of the list.
    EXPECT_EQ(after.front(), "Marletto");
    const std::string total = std::to_string(after.size());
    const auto lines = logLinesStarting("personal dictionary: ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("personal dictionary: + ")) << lines[0];
    EXPECT_NE(lines[0].find(" — words " + total + ", in the recognition prompt "), std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("personal dictionary: already there ")) << lines[1];
}

TEST_F(QuickActionsRunTest, CloudActionsWithTheCloudOffShowTheReasonAndSendNothing) {
    // With the cloud off the action must stop before a request exists: one error, no waiting card
    // and no line about sending.
    platform::Defaults::standard().set(QuickActions::cloudEnabledKey, false);
    controller.run(QuickActionID::improve, readSelection());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "«Улучшить» работает только через облако, а оно выключено в настройках.");
    EXPECT_TRUE(errors[0].second) << "with a settings button";
    EXPECT_FALSE(controller.isRequestInFlight());
    EXPECT_FALSE(bar.isWaitingInCorner());
    EXPECT_EQ(logLinesStarting("Quick Actions: «improve» →").size(), 0u);
}

TEST_F(QuickActionsRunTest, TheSmokeModeRunsNothing) {
    // Smoke mode lets the bar be shown but blocks the action itself, so the copy is logged as
    // blocked and the pasteboard does not get the text.
    platform::Environment::current().set("MARLET_QUICK_ACTIONS_SMOKE", "1");
    controller.run(QuickActionID::copy, readSelection());
    platform::Environment::current().set("MARLET_QUICK_ACTIONS_SMOKE", std::nullopt);
    EXPECT_EQ(logCount("Quick Actions smoke: «copy» shown, action blocked"), 1);
    EXPECT_NE(pasteboardText(), "hello world!");
}

TEST_F(QuickActionsRunTest, AConfirmedResultReplacesAnUnchangedSelection) {
    const auto selection = readSelection();
    controller.applyResult(rewritten("Hello, world!"), selection);
    // The field is checked after the reaction delay and two more seconds, which leaves time for
    // both the new look at the selection and the paste.
    clock.advance(QuickActionsController::reactionDelay);
    clock.advance(2);
    EXPECT_EQ(field->value(), "Hello, world!");
    EXPECT_EQ(logCount("Quick Actions: user confirmed the replacement (13 chars)"), 1);
}

TEST_F(QuickActionsRunTest, NothingIsPastedWhereTheSelectionCannotBeReadAgain) {
    const auto selection = readSelection();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Both changes come after the selection was read. The first moves the focus to a secure field.
    // The second leaves the text as it is and selects only "hello", so comparing the field's text
    // alone would not notice it.
    const Case cases[] = {
        {"focus moved into a password field",
         [&] {
             auto secret = app->addField(platform::TextField::Options{.secure = true, .value = "hunter22"});
             app->modify([&] { secret->selectAll(); });
             app->focus(secret);
         }},
        {"selection changed", [&] { app->modify([&] {
                                        field->select({0, 5});
                                    }); }},
    };
    for (const auto& c : cases) {
        c.change();
        controller.applyResult(rewritten("Hello, world!"), selection);
        clock.advance(QuickActionsController::reactionDelay);
        clock.runUntilIdle();
        EXPECT_EQ(bar.state(), Panel::State::message) << c.what;
        // A paste that was only late would land within these two seconds and show in the field.
        clock.advance(2);
        EXPECT_EQ(field->value(), "hello world!") << c.what;
        EXPECT_EQ(pasteboardText(), "Hello, world!") << c.what;
        // Restores the focus and the full selection, so the next case differs from the stored
        // selection by its own change only.
        app->focus(field);
        app->modify([&] { field->selectAll(); });
    }
    // One cancellation for each of the two cases, and no confirmed replacement beside them.
    EXPECT_EQ(logCount("Quick Actions: selection changed — replacement cancelled, result on the clipboard"),
              2);
    EXPECT_EQ(logCount("Quick Actions: user confirmed the replacement (13 chars)"), 0);
}

TEST_F(QuickActionsRunTest, ReadOnlyAndClosedSourcesAreNeverWritten) {
    auto selection = readSelection();
    // Only the stored selection is marked read-only while the field could still be written, so the
    // unchanged value shows that this flag decides.
    selection.isEditable = false;
    controller.applyResult(rewritten("copied instead"), selection);
    clock.advance(1);
    EXPECT_EQ(pasteboardText(), "copied instead");
    EXPECT_EQ(field->value(), "hello world!");

    // Made editable again, so that the closed application and not the read-only rule is what stops
    // the replacement.
    selection.isEditable = true;
    desktop.workspace().terminate(app->pid());
    controller.applyResult(rewritten("too late"), selection);
    clock.advance(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "Исходное приложение уже закрыто.");
    // No settings button goes with this error, unlike the one for a switched-off cloud.
    EXPECT_FALSE(errors[0].second);
}

TEST_F(QuickActionsRunTest, ResultRequestsFollowTheSelectionsEditability) {
    auto selection = readSelection();
    auto result = rewritten("Hello, world!");
    // Both requests are built from this same result, so the differences below come from the
    // selection's editability alone.
    result.hiddenItems = 2;
    result.warning = "w";
    auto editable = Panel::makeResultRequest(result, QuickActionID::improve, selection);
    EXPECT_EQ(editable.primaryTitle.resolved(), "Заменить");
    EXPECT_TRUE(editable.showsSecondaryCopy);
    EXPECT_EQ(editable.hiddenItems, 2);
    EXPECT_EQ(editable.meta.resolved(), "TextEdit");
    EXPECT_EQ(editable.historyTitle, "Улучшено");
    selection.isEditable = false;
    auto readOnly = Panel::makeResultRequest(result, QuickActionID::improve, selection);
    EXPECT_EQ(readOnly.primaryTitle.resolved(), "Скопировать результат");
    EXPECT_FALSE(readOnly.showsSecondaryCopy);
    // The count of 2 is carried over for a replacement and dropped to 0 when the source will not
    // be changed.
    EXPECT_EQ(readOnly.hiddenItems, 0);
    EXPECT_EQ(readOnly.meta.resolved(), "TextEdit · исходник не изменится");
    // The handler receives the text as it stands when the button is pressed, so an edit made in
    // the result window is what gets copied, not the original result.
    readOnly.onPrimary("edited text");
    EXPECT_EQ(pasteboardText(), "edited text") << "a read-only primary copies the final text";
}

} // namespace
} // namespace marlet
