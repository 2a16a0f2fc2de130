/*
 * Drives the status menu by right clicks and checks the rows of its history and clipboard
 * submenus, and what happens to a text chosen there. Entries are put straight into the dictation
 * history and the clipboard manager, then read back as menu titles. A chosen text is pasted only
 * after a delay on the test's manual clock, so a test must advance the clock before it looks at
 * the field. Refusals and focus changes are checked through the log.
 */
#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "dictation/DictationHistory.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "shell/AppState.hpp"
#include "shell/tests/ShellTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The status menu's submenus, and a paste from them into the application that was in front.
class MenuPasteTest : public testing::ShellTest {
protected:
    // The language is stored before the menu is built, because the tests find submenus and rows by
    // their Russian titles. The status item has to be installed before openSubmenu can click it.
    MenuPasteTest() {
        (void)AppLanguage::store("ru", platform::Defaults::standard());
        state.buildStatusMenu(false);
        state.installStatusItem();
    }

    // Appends to the end of the list, so entries stand in the order of the calls, and leaves the
    // pasteboard alone.
    void clip(std::string id, std::string text, bool pinned = false) {
        auto items = ClipboardManager::shared().items();
        items.push_back({std::move(id), std::move(text), {}, pinned});
        ClipboardManager::shared().replaceItems(std::move(items));
    }

    // Opens the status menu by a right click, then the named submenu; answers the submenu's rows
    // ("-" for a separator, "title off" for a disabled row), after clicking `choose` in it when given.
    std::vector<std::string> openSubmenu(const std::string& submenu, const std::string& choose = "") {
        // The callback fills this by reference while the click below is being handled, so the menu
        // has to open and close before click() returns.
        std::vector<std::string> rows;
        desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
            auto opened = open.open(submenu);
            for (const auto& item : opened.menu().items()) {
                rows.push_back(item->isSeparator() ? "-" : item->title() + (item->isEnabled() ? "" : " off"));
            }
            // The menu is dismissed when nothing is to be chosen and also when the click finds no
            // usable row. A wrong title therefore does not fail here; it shows only in the
            // caller's later checks.
            if (choose.empty() || !opened.click(choose)) {
                open.dismiss();
            }
        });
        state.statusItem()->click(platform::MouseButton::right);
        return rows;
    }

    std::vector<std::string> pasteLines() const {
        std::vector<std::string> lines;
        for (auto& line : logLines()) {
            // Matches any line containing the lowercase word, so "pasted from clipboard" is
            // included as well as the refusals.
            if (line.find("paste") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    AppState& state = AppState::shared();
};

// The newest entry comes first and a line break becomes a space. Sixty characters are shown whole,
// while sixty-one are cut to 57 and an ellipsis.
TEST_F(MenuPasteTest, HistoryTitlesAreOneLineAndCutPastSixtyCharacters) {
    EXPECT_THAT(openSubmenu("Последние надиктовки"), ElementsAre("пусто off"));
    const std::string sixty(60, 'a');
    DictationHistory::record(sixty + "b");
    DictationHistory::record(sixty);
    DictationHistory::record("first line\nsecond");
    EXPECT_THAT(openSubmenu("Последние надиктовки"),
                ElementsAre("first line second", sixty, std::string(57, 'a') + "…", "-", "Очистить историю"));
    openSubmenu("Последние надиктовки", "Очистить историю");
    EXPECT_TRUE(DictationHistory::items().empty());
    EXPECT_EQ(logCount("history cleared"), 1);
    EXPECT_THAT(openSubmenu("Последние надиктовки"), ElementsAre("пусто off"));
}

// Within each group the entries keep their stored order. The limit is tighter than in the history:
// the 59 x's are cut to 55 and an ellipsis, while the pinned 58 y's stay whole behind their pin
// mark.
TEST_F(MenuPasteTest, TheClipboardSubmenuListsPinnedEntriesFirstUnderTheirHeadings) {
    EXPECT_THAT(openSubmenu("Последние буферы"),
                ElementsAre("Вставить без форматирования off", "-", "пусто off"));
    const std::string long59(59, 'x');
    clip("1", "recent one");
    clip("2", "pinned\none", true);
    clip("3", long59);
    clip("4", std::string(58, 'y'), true);
    clip("5", "recent three");
    // With a string on the pasteboard, the row for pasting without formatting, disabled in the
    // first check, becomes enabled.
    desktop.pasteboard().writeStringFrom(4242, "plain");
    EXPECT_THAT(openSubmenu("Последние буферы"),
                ElementsAre("Вставить без форматирования", "-", "Закреплённые off", "📌 pinned one",
                            "📌 " + std::string(58, 'y'), "-", "Недавние off", "recent one",
                            std::string(55, 'x') + "…", "recent three", "-", "Закрепить или открепить…",
                            "Открыть историю буфера…"));
}

TEST_F(MenuPasteTest, PinningStopsAtTenAndThePinSubmenuShowsWholeTitles) {
    for (int i = 0; i < 11; ++i) {
        // Entries 0 to 9 are pinned and entry 10 is not, which puts the list exactly at the limit.
        clip(std::to_string(i), std::string(59, static_cast<char>('a' + i)), i < 10);
    }
    state.rebuildClipboardMenu();
    auto pins = state.clipboardMenu()->item("Закрепить или открепить…")->submenu();
    ASSERT_EQ(pins->items().size(), 11u);
    EXPECT_EQ(pins->items()[0]->title(), std::string(58, 'a')) << "no ellipsis";
    EXPECT_TRUE(pins->items()[0]->isEnabled());
    EXPECT_EQ(pins->items()[0]->state(), platform::MenuItem::State::on);
    EXPECT_FALSE(pins->items()[10]->isEnabled()) << "an eleventh pin is refused";
    pins->items()[0]->perform();
    EXPECT_FALSE(ClipboardManager::shared().items()[0].pinned);
    // The rows were made for the earlier state, so the menu is rebuilt and its submenu fetched
    // again. With nine pins left, the eleventh entry can be pinned.
    state.rebuildClipboardMenu();
    pins = state.clipboardMenu()->item("Закрепить или открепить…")->submenu();
    EXPECT_TRUE(pins->items()[10]->isEnabled());
}

TEST_F(MenuPasteTest, AClipboardEntryReachesTheApplicationInFrontOfTheMenuAFractionOfASecondLater) {
    Editor editor = launchEditor("com.example.Editor", "Editor");
    clip("1", "older");
    clip("2", "chosen text");
    openSubmenu("Последние буферы", "chosen text");
    EXPECT_EQ(ClipboardManager::shared().items()[0].id, "2") << "the chosen entry moves to the front";
    // Stops just short of the delay to show that nothing is pasted early; the next advance goes
    // well past it.
    clock.advance(AppState::pasteAfterFocusDelay - 0.01);
    EXPECT_EQ(editor.field->value(), "");
    EXPECT_THAT(pasteLines(), ::testing::IsEmpty());
    clock.advance(1);
    EXPECT_EQ(editor.field->value(), "chosen text");
    // The log gives the size of the text and not the text itself: "chosen text" is 6 + 1 + 4 = 11
    // characters.
    EXPECT_THAT(pasteLines(), Contains("pasted from clipboard: [11 chars, 2 words]"));
}

TEST_F(MenuPasteTest, TheFocusComesBackToThePreviousApplicationBeforeThePaste) {
    Editor editor = launchEditor("com.example.Editor", "Editor");
    DictationHistory::record("dictated");
    // Other comes to the front after the menu has opened, so the paste must go to the application
    // that was in front before that. Focus is back before the clock moves; the text arrives only
    // after the delay.
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
        launch("com.example.Other", "Other"); // takes the front while the menu is open
        open.open("Последние надиктовки").click("dictated");
    });
    state.statusItem()->click(platform::MouseButton::right);
    EXPECT_THAT(pasteLines(), Contains("paste from history: focus returned to Editor"));
    EXPECT_EQ(desktop.workspace().frontmostPid(), editor.pid());
    clock.advance(1);
    EXPECT_EQ(editor.field->value(), "dictated");
}

TEST_F(MenuPasteTest, NeitherMenuPastesIntoAPasswordField) {
    Editor login = launchEditor("com.example.Login", "Login", platform::TextField::make({.secure = true}));
    DictationHistory::record("dictated");
    clip("1", "copied");
    openSubmenu("Последние буферы", "copied");
    // Each choice gets its full delay, so the empty field means a refusal and not a paste still
    // pending.
    clock.advance(1);
    openSubmenu("Последние надиктовки", "dictated");
    clock.advance(1);
    EXPECT_EQ(login.field->value(), "");
    EXPECT_THAT(pasteLines(), Contains("⚠ paste from clipboard refused: possible password field"));
    EXPECT_THAT(pasteLines(), Contains("⚠ paste from history refused: possible password field"));
}

TEST_F(MenuPasteTest, WhenThePreviousApplicationQuitTheTextStaysOnTheClipboard) {
    Editor editor = launchEditor("com.example.Editor", "Editor");
    clip("1", "copied");
    openSubmenu("Последние буферы", "copied");
    // Both the launch and the quit happen before the clock moves, while the paste is still
    // waiting. When its time comes the target is gone and another editor has been launched.
    Editor other = launchEditor("com.example.Other", "Other");
    desktop.workspace().terminate(editor.pid());
    clock.advance(1);
    EXPECT_EQ(other.field->value(), "") << "not into whatever has the focus now";
    EXPECT_EQ(desktop.pasteboard().string(), "copied");
    // ElementsAre requires this to be the only paste line, so a paste logged beside the refusal
    // would fail the test.
    EXPECT_THAT(
        pasteLines(),
        ElementsAre("⚠ paste from clipboard refused: Editor has quit; the text is left on the clipboard"));
}

} // namespace
} // namespace marlet
