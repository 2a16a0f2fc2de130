/*
 * Drives the shared result window through its whole life: a request is presented, keys and clicks
 * reach it as desktop events, and the outcome is read from callbacks, window state and log lines.
 * The fixture's request records what the primary, copy and cancel callbacks get, so a test can
 * tell a paste from a dismissal. Time moves only with the test clock, which is why delayed closes
 * and the keyboard check are tested by small advances on either side of their moment.
 */
#include "quick/CloudResultWindow.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Screens.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/CloudResultTextField.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

namespace flags = platform::EventFlags;

constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t escapeKey = 53;

// A 1440 by 875 visible frame whose bottom left corner is the origin.
platform::Screen resultTestScreen() {
    platform::Screen screen = platform::Screens::builtInDisplay();
    screen.frame = {{0, 0}, {1440, 900}};
    screen.visibleFrame = {{0, 0}, {1440, 875}};
    // The areas beside a notch are cleared, so the screen is a plain rectangle whatever the
    // built-in display describes.
    screen.auxiliaryTopLeftArea.reset();
    screen.auxiliaryTopRightArea.reset();
    return screen;
}

class CloudResultWindowTest : public testing::AppUiTest {
protected:
    CloudResultWindow& window = CloudResultWindow::shared();
    std::vector<std::string> primaries;
    std::vector<std::string> copies;
    int cancels = 0;

    void SetUp() override {
        testing::AppUiTest::SetUp();
        desktop.screens().setScreens({resultTestScreen()});
        moveMouse({700, 400});
    }

    // The default text has blanks around it on purpose: the callbacks should get it trimmed, while
    // the editor keeps it whole. The callbacks capture the fixture, so they may run only while the
    // test does.
    CloudResultRequest request(std::string text = "  Готовый ответ \n") {
        return {.title = "Улучшить"_words,
                .meta = "TextEdit"_words,
                .text = std::move(text),
                .primaryTitle = "Заменить"_words,
                .onPrimary = [this](const std::string& t) { primaries.push_back(t); },
                .onCopy = [this](const std::string& t) { copies.push_back(t); },
                .onCancel = [this] { ++cancels; }};
    }
    // Shows the request and lets its arrival end.
    void show(CloudResultRequest r) {
        window.present(std::move(r));
        clock.advance(0.7);
    }
    // The key goes through the desktop's input events and not straight to the window, so a hidden
    // window or one without the keyboard really misses it.
    void press(std::uint16_t key, std::uint64_t modifiers = 0) {
        desktop.inputEvents().tapKey(key, modifiers);
        clock.runUntilIdle();
    }
    // There is a panel only once something has been presented, so this is called after show or
    // present.
    ui::HostingWindow& host() { return window.panel()->host(); }
    platform::Rect frame() { return window.panel()->window().frame(); }
};

TEST_F(CloudResultWindowTest, ThePasteKindClosesAtOnceAndTheCopyKindAfterItsMark) {
    show(request());
    ASSERT_TRUE(window.isKeyWindow());
    press(returnKey, flags::command);
    // The blanks around the text are gone, and the log counts the 13 characters that are left, not
    // their bytes.
    EXPECT_EQ(primaries, std::vector<std::string>{"Готовый ответ"});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(logCount("result window: primary paste, 13 chars"), 1);
    EXPECT_EQ(logCount("result window: closed (paste)"), 1);

    auto copyKind = request();
    // Without a second copy button the primary action is itself the copy. It then marks its button
    // and leaves the window up for a moment so that the mark can be seen.
    copyKind.showsSecondaryCopy = false;
    show(std::move(copyKind));
    press(returnKey, flags::command);
    EXPECT_EQ(window.state().copied.get(), CloudResultCopiedButton::primary);
    EXPECT_NE(host().findText("Скопировано"), nullptr);
    // The second copy comes 0.5 s after the first. At 1.1 s from the first the window is still
    // open, and at 0.95 s from the second it is closed, so only the later timer counts.
    clock.advance(0.5);
    window.performCopy(); // the mark moves and its close starts again
    EXPECT_EQ(window.state().copied.get(), CloudResultCopiedButton::copy);
    clock.advance(0.6);
    EXPECT_TRUE(window.isVisible()) << "the first mark's close was cancelled";
    clock.advance(0.35);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(logCount("result window: closed (copy)"), 1);
    EXPECT_EQ(cancels, 0);
    // One entry only: the primary of the copy kind does not call the copy callback, performCopy
    // does.
    EXPECT_EQ(copies, std::vector<std::string>{"Готовый ответ"});
}

TEST_F(CloudResultWindowTest, HiddenItemsHoldTheFirstPrimaryWithAWarning) {
    auto r = request();
    r.hiddenItems = 2;
    show(std::move(r));
    press(returnKey, flags::command);
    EXPECT_TRUE(primaries.empty());
    // The first press only raises the confirmation and its warning. The same key pressed again is
    // the consent, and then the callback runs.
    EXPECT_TRUE(window.state().needsConfirmation.get());
    const std::string warning = window.state().warning.get().resolved();
    EXPECT_NE(warning.find("(2)"), std::string::npos) << warning;
    EXPECT_NE(warning.find("метка [скрыто]"), std::string::npos) << warning;
    EXPECT_NE(warning.find("«Заменить» запишет"), std::string::npos) << warning;
    EXPECT_EQ(logCount("result window: primary held - 2 hidden item(s) were not put back"), 1);
    press(returnKey, flags::command);
    EXPECT_EQ(primaries.size(), 1u);

    // The consent belongs to one request. If it outlived the request, this press would go straight
    // through and the count would be 2.
    auto next = request();
    next.hiddenItems = 1;
    show(std::move(next));
    press(returnKey, flags::command);
    EXPECT_EQ(primaries.size(), 1u) << "a new request is warned again";
}

TEST_F(CloudResultWindowTest, AnEditReachesThePrimaryUntilItIsReverted) {
    show(request("Первый"));
    // Typing lands at the end of the text. The blank after the word is trimmed and the inner one
    // stays, so the result has 6 + 1 + 7 = 14 characters.
    typeText(" variant ");
    EXPECT_TRUE(window.state().edited.get());
    EXPECT_NE(host().find("cloud-result-revert"), nullptr);
    press(returnKey, flags::command);
    EXPECT_EQ(primaries, std::vector<std::string>{"Первый variant"});
    EXPECT_EQ(logCount("result window: primary paste, 14 chars, text edited by the person"), 1);

    show(request("Первый"));
    typeText("!");
    click(host(), "cloud-result-revert");
    // After a revert the log line must also lose its note about an edit, since the text that goes
    // out is the model's answer again.
    EXPECT_FALSE(window.state().edited.get());
    press(returnKey, flags::command);
    EXPECT_EQ(primaries.back(), "Первый");
    EXPECT_EQ(logCount("result window: primary paste, 6 chars"), 1);
}

TEST_F(CloudResultWindowTest, TypingBackTheOriginalClearsTheEditedMark) {
    show(request("Да"));
    typeText("!");
    EXPECT_TRUE(window.state().edited.get());
    // The mark comes from comparing the text with the original, not from the fact that something
    // was typed, so deleting the one added character clears it and the revert button goes too.
    press(platform::KeyCode::deleteKey);
    EXPECT_FALSE(window.state().edited.get());
    EXPECT_EQ(host().find("cloud-result-revert"), nullptr);
    typeText("?");
    EXPECT_TRUE(window.state().edited.get());
}

TEST_F(CloudResultWindowTest, EscapeAndTheCloseButtonDismissWithTheirReasons) {
    show(request());
    press(escapeKey);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(logCount("result window: closed (Esc)"), 1);
    press(escapeKey);
    EXPECT_EQ(cancels, 1) << "a hidden window takes no key";

    show(request());
    click(host(), "cloud-result-close");
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(logCount("result window: closed (✕)"), 1);

    show(request());
    // Closing through the window itself takes the same route as the close button: it calls cancel
    // and logs the same reason, now for the second time.
    window.panel()->window().performClose();
    EXPECT_EQ(cancels, 3);
    EXPECT_EQ(logCount("result window: closed (✕)"), 2);

    show(request());
    show(request());
    EXPECT_EQ(cancels, 3) << "a new request replaces the old one without its cancel";
}

TEST_F(CloudResultWindowTest, TheHintFollowsThePrimaryAction) {
    struct Case {
        std::string primaryTitle;
        bool showsPrimary;
        std::string hint;
    };
    // The hint puts the primary title in lower case after the shortcut. Without a primary action
    // it names no shortcut and speaks of copying instead.
    const Case cases[] = {
        {"Заменить", true, "⌘↩ — заменить · Esc — закрыть"},
        {"Вставить", true, "⌘↩ — вставить · Esc — закрыть"},
        {"Заменить", false, "Можно скопировать ответ · Esc — закрыть"},
    };
    for (const auto& c : cases) {
        auto r = request();
        r.primaryTitle = InterfaceText::verbatim(c.primaryTitle);
        r.showsPrimaryAction = c.showsPrimary;
        r.meta = ""_words;
        show(std::move(r));
        EXPECT_EQ(window.state().hint.get().resolved(), c.hint);
        EXPECT_NE(host().findText(c.hint), nullptr) << "the status line shows the hint while meta is empty";
        EXPECT_EQ(host().find("cloud-result-primary") != nullptr, c.showsPrimary);
        press(returnKey, flags::command);
        // With the primary action hidden its shortcut must do nothing, so the window stays open
        // and only two of the three cases reach the callback.
        EXPECT_EQ(window.isVisible(), !c.showsPrimary) << c.primaryTitle;
    }
    EXPECT_EQ(primaries.size(), 2u);
}

TEST_F(CloudResultWindowTest, AskingToKeepTheSourceFocusLeavesTheKeyboard) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    auto r = request();
    // The editor is in front before the request, and the window may be shown but must not take the
    // keyboard from it.
    r.preservesSourceFocus = true;
    show(std::move(r));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isKeyWindow());
    // An error shown in the same window keeps that promise too. The last argument becomes the
    // title.
    window.showError("Нет места"_words, false, true, "Диск заполнен"_words);
    clock.runUntilIdle();
    EXPECT_FALSE(window.isKeyWindow());
    EXPECT_EQ(window.state().title.get().resolved(), "Диск заполнен");
    EXPECT_EQ(logCount("result window: keyboard not given without activation — activating Marlet"), 0);
    EXPECT_EQ(desktop.workspace().frontmostPid(), editor.pid());
}

TEST_F(CloudResultWindowTest, APanelRefusedTheKeyboardActivatesMarletAndTakesIt) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    // From here on the desktop denies the keyboard to a window whose app is not active, which is
    // what the fallback exists for.
    desktop.windows().setRefusesKeyWithoutActivation(true);
    window.present(request());
    EXPECT_FALSE(window.isKeyWindow());
    // The check falls between 0.07 s and 0.09 s after presenting. Before it the app must not be
    // activated, as the panel could still get the keyboard by itself.
    clock.advance(0.07);
    EXPECT_EQ(logCount("result window: keyboard not given without activation — activating Marlet"), 0);
    clock.advance(0.02);
    EXPECT_EQ(logCount("result window: keyboard not given without activation — activating Marlet"), 1);
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_NE(desktop.workspace().frontmostPid(), editor.pid());
    EXPECT_EQ(host().firstResponder(), window.state().textView);
    clock.advance(0.7);
    typeText("!");
    // The state holds the text as it stands in the editor, blanks included; trimming happens only
    // on the way to a callback.
    EXPECT_EQ(window.state().currentText(), "  Готовый ответ \n!") << "the text has the keyboard";

    // The app is active by now, so the panel gets the keyboard at once and the fallback must not
    // log again.
    show(request());
    clock.runUntilIdle();
    EXPECT_EQ(logCount("result window: keyboard not given without activation — activating Marlet"), 1)
        << "a panel that took the keyboard is left as it is";
}

TEST_F(CloudResultWindowTest, OnlyARequestWithAHistoryTitleIsRecorded) {
    show(request());
    EXPECT_TRUE(CloudActionHistory::shared().items().empty());
    auto r = request("Итог");
    r.historyTitle = "Сократить";
    show(std::move(r));
    ASSERT_EQ(CloudActionHistory::shared().items().size(), 1u);
    EXPECT_EQ(CloudActionHistory::shared().items()[0].title, "Сократить");
    // Both requests are logged when they are shown; only the history leaves out the one without a
    // title.
    EXPECT_EQ(logLinesStarting("result window: «").size(), 2u);
}

TEST_F(CloudResultWindowTest, CopyInTheTextCountsCharactersAndGoesThroughTheHistoryOnce) {
    // Polling starts before the copy, so the history has a chance to record the same text a second
    // time.
    ClipboardManager::shared().startPolling();
    show(request("Привет мир"));
    ASSERT_NE(window.state().textView, nullptr);
    window.state().textView->select({0, 5});
    press(platform::KeyCode::c, flags::command);
    // The first five Cyrillic letters are ten bytes in UTF-8, so both the selection and the logged
    // count are in characters.
    EXPECT_EQ(desktop.pasteboard().string(), "Приве");
    EXPECT_EQ(logCount("result window: ⌘C, 5 chars"), 1);
    clock.advance(2); // the history's poll sees the write as its own
    const auto& items = ClipboardManager::shared().items();
    EXPECT_EQ(
        std::count_if(items.begin(), items.end(), [](const auto& item) { return item.text == "Приве"; }), 1);
}

} // namespace
} // namespace marlet
