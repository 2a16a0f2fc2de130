/*
 * Checks how a finished quick reply is shown in the shared result window, pasted into the target
 * application or left on the clipboard. Each test sets up simulated applications on the test
 * desktop, calls the controller's free functions and, where work is delayed, moves the manual
 * clock so that it runs. Results are then read back from several places: the window's state, the
 * field's value, the pasteboard, the clipboard history and the log. The target is named by process
 * id throughout, so it may quit or lose focus between the request and the paste.
 */
#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/Screens.hpp"
#include "quick/QuickReplyPreviewController.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace Preview = QuickReplyPreviewController;

// The reply text is fixed at "Hello there", 11 characters, and the log checks below count on that
// length.
QuickReplyResult previewReply(std::string actionTitle = "Ответ коллеге", std::string warning = "") {
    QuickReplyResult result;
    result.actionTitle = std::move(actionTitle);
    result.reply = "Hello there";
    result.warning = std::move(warning);
    return result;
}

class QuickReplyPreviewTest : public testing::AppUiTest {
protected:
    // The controller presents into this same shared window, so the tests watch it instead of
    // creating one.
    CloudResultWindow& window = CloudResultWindow::shared();

    void SetUp() override {
        testing::AppUiTest::SetUp();
        platform::Screen screen = platform::Screens::builtInDisplay();
        // The visible frame is 25 points shorter than the screen, 875 against 900, so placement
        // works from known sizes on every machine.
        screen.frame = {{0, 0}, {1440, 900}};
        screen.visibleFrame = {{0, 0}, {1440, 875}};
        desktop.screens().setScreens({screen});
    }
    // Looks for the exact text at any position, so other entries in the history don't disturb the
    // check.
    bool historyHolds(const std::string& text) {
        const auto& items = ClipboardManager::shared().items();
        return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.text == text; });
    }
};

TEST_F(QuickReplyPreviewTest, TheRequestCarriesTitleMetaWarningAndInsert) {
    const std::string draft = "Часть ответа могла остаться в поле как черновик. Здесь сохранён полный ответ.";
    struct Case {
        std::string actionTitle;
        std::optional<std::string> app;
        std::string warning;
        bool draft;
        bool insertable;
        std::string title;
        std::string meta;
        std::string shownWarning;
        bool insert;
    };
    // Row by row: the plain title "Готово" gives way to a screen reply title; a missing
    // application name falls back to "Marlet"; a draft adds its own warning and withdraws insert
    // even though the field would take it; an existing warning comes before the draft one, joined
    // by a line break; a field that can't take text loses insert and nothing else.
    const Case cases[] = {
        {"Готово", "Почта", "", false, true, "Ответ по содержимому экрана", "Почта", "", true},
        {"Ответ коллеге", std::nullopt, "", false, true, "Ответ коллеге", "Marlet", "", true},
        {"Ответ", "Почта", "", true, true, "Ответ", "Почта", draft, false},
        {"Ответ", "Почта", "Проверьте дату", true, true, "Ответ", "Почта", "Проверьте дату\n" + draft, false},
        {"Ответ", "Почта", "Проверьте дату", false, false, "Ответ", "Почта", "Проверьте дату", false},
    };
    for (const auto& c : cases) {
        // The hidden item count passed here is 1, and it must come back unchanged in hiddenItems.
        const auto r = Preview::screenReplyRequest(previewReply(c.actionTitle, c.warning), 7, c.app, 1,
                                                   c.draft, true, c.insertable);
        EXPECT_EQ(r.title.resolved(), c.title);
        EXPECT_EQ(r.historyTitle, c.actionTitle) << "the history keeps the answer's own title";
        EXPECT_EQ(r.meta.resolved(), c.meta);
        EXPECT_EQ(r.warning.resolved(), c.shownWarning);
        // A warning alone asks for no confirmation: the last row has one and expects false.
        EXPECT_EQ(r.needsConfirmation, c.draft);
        EXPECT_EQ(r.showsPrimaryAction, c.insert);
        EXPECT_TRUE(r.showsSecondaryCopy);
        EXPECT_TRUE(r.preservesSourceFocus);
        EXPECT_EQ(r.hiddenItems, 1);
        EXPECT_EQ(r.primaryTitle.resolved(), "Вставить");
    }
}

TEST_F(QuickReplyPreviewTest, InsertIsOfferedOnlyForTheTargetsOpenField) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    EXPECT_TRUE(Preview::isInsertable(editor.pid()));
    auto secure = platform::TextField::make({.secure = true});
    editor.app->modify([&] { editor.app->accessibilityRoot()->children().front()->addChild(secure); });
    editor.app->focus(secure);
    EXPECT_FALSE(Preview::isInsertable(editor.pid()));
    // Focus goes back to the plain field first, so the next refusal can only come from Safari
    // being in front.
    editor.app->focus(editor.field);
    launch("com.apple.Safari", "Safari");
    EXPECT_FALSE(Preview::isInsertable(editor.pid())) << "another application is in front";

    // The editor is brought to the front again, which leaves the secure focus as the reason for
    // the missing insert button.
    desktop.workspace().activate(editor.pid());
    editor.app->focus(secure);
    Preview::presentScreenReply(previewReply(), editor.pid(), "TextEdit", 0, false, false);
    clock.advance(1);
    EXPECT_EQ(window.panel()->host().find("cloud-result-primary"), nullptr);
    EXPECT_NE(window.panel()->host().find("cloud-result-copy"), nullptr);
}

TEST_F(QuickReplyPreviewTest, InsertActivatesTheTargetAndPastesAMomentLater) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    launch("com.apple.Safari", "Safari");
    Preview::confirmPaste("Hello there", editor.pid());
    // No time has passed since the confirmation, so activation has to happen within the call,
    // while the paste waits for the clock.
    EXPECT_EQ(desktop.workspace().frontmostPid(), editor.pid());
    EXPECT_EQ(logCount("Quick Reply: user confirmed the paste (11 chars)"), 1);
    EXPECT_EQ(editor.field->value(), "") << "the log line comes before the paste";
    // After a tenth of a second the field must still be empty; the text is due at some point in
    // the two seconds that follow.
    clock.advance(0.1);
    EXPECT_EQ(editor.field->value(), "");
    clock.advance(2);
    EXPECT_EQ(editor.field->value(), "Hello there");
}

TEST_F(QuickReplyPreviewTest, AFieldThatTurnedSecureBeforeThePasteGetsNothing) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    auto secure = platform::TextField::make({.secure = true});
    editor.app->modify([&] { editor.app->accessibilityRoot()->children().front()->addChild(secure); });
    // The editor is already in front and its plain field was the one in use when the paste was
    // confirmed. The refusal therefore has to come from a second look at the focus when the
    // delayed paste runs.
    Preview::confirmPaste("Hello there", editor.pid());
    editor.app->focus(secure); // the focus moves while the target comes forward
    clock.advance(2);
    EXPECT_EQ(secure->value(), "");
    EXPECT_EQ(editor.field->value(), "");
    // The reply isn't lost when the paste is dropped: it stays on the pasteboard and in the
    // history for a manual paste.
    EXPECT_EQ(desktop.pasteboard().string(), "Hello there");
    EXPECT_TRUE(historyHolds("Hello there"));
    EXPECT_EQ(logLinesStarting("Reply: the field no longer takes the reply (pid ").size(), 1u);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.state().incoming.get(), "Поле ввода сменилось — ответ в буфере, вставьте его вручную.");
}

TEST_F(QuickReplyPreviewTest, AQuitTargetLeavesTheReplyOnTheClipboard) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    // The process id is taken while the editor still runs, because the call and the log check need
    // it after the application is gone.
    const int pid = editor.pid();
    desktop.workspace().terminate(pid);
    // The clock isn't moved after this call, so the fallback to the clipboard must be complete
    // when it returns.
    Preview::confirmPaste("Hello there", pid);
    EXPECT_EQ(desktop.pasteboard().string(), "Hello there");
    EXPECT_TRUE(historyHolds("Hello there"));
    EXPECT_EQ(logCount("Reply: target app disappeared (pid " + std::to_string(pid) +
                       ") — result put on the clipboard"),
              1);
    EXPECT_EQ(window.state().incoming.get(),
              "Приложение, куда отвечали, закрыто. Ответ в буфере — вставьте его вручную.");
    EXPECT_FALSE(window.state().showsSettings.get());
}

TEST_F(QuickReplyPreviewTest, AnEditedReplyIsWhatGetsCopied) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    Preview::presentScreenReply(previewReply(), editor.pid(), "TextEdit", 0, false, false);
    clock.advance(1);
    // Typing lands at the end of the shown reply, which makes 11 + 7 = 18 characters; the copy and
    // its log line must both use the edited text.
    typeText(" friend");
    click(window.panel()->host(), "cloud-result-copy");
    EXPECT_EQ(desktop.pasteboard().string(), "Hello there friend");
    EXPECT_EQ(logCount("Reply: copied by the user (18 chars)"), 1);

    Preview::presentMessage(InterfaceText::verbatim("Маршрут не готов"), true, true);
    EXPECT_TRUE(window.state().showsSettings.get());
    // The window must be hidden as soon as this returns, without a clock step.
    Preview::dismiss();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace marlet
