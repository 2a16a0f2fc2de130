#include "common/AppLanguage.hpp"
#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "dictation/ModelChoice.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/Menu.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/SymbolTable.hpp"
#include "polish/PolishSetting.hpp"
#include "quick/QuickActions.hpp"
#include "screenreply/ScreenReplyOCRPolicy.hpp"
#include "shell/AppState.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/AppStrings.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::MenuItem;
using ::testing::ElementsAreArray;

class StatusMenuTest : public testing::ShellTest {
protected:
    StatusMenuTest() { (void)AppLanguage::store("ru", platform::Defaults::standard()); }

    void build() {
        AppState::shared().buildStatusMenu(false);
        AppState::shared().installStatusItem();
    }

    // One row as the person sees it: title, key, then "off" for a disabled row, "✓" for a checked
    // one, "hidden" for a hidden one, and the symbol.
    static std::string describe(const MenuItem& item) {
        if (item.isSeparator()) {
            return item.isHidden() ? "- hidden" : "-";
        }
        std::string row = item.title();
        if (!item.keyEquivalent().empty()) {
            row += " [⌘" + item.keyEquivalent() + "]";
        }
        if (!item.isEnabled()) {
            row += " off";
        }
        if (item.state() == MenuItem::State::on) {
            row += " ✓";
        }
        if (item.isHidden()) {
            row += " hidden";
        }
        if (!item.image().empty()) {
            row += " (" + item.image() + ")";
        }
        if (item.submenu()) {
            row += " ▸";
        }
        return row;
    }

    // Right-clicks the status item and runs `script` in the open menu; answers its rows.
    std::vector<std::string> openStatusMenu(const std::function<void(platform::OpenMenu&)>& script = {}) {
        std::vector<std::string> rows;
        desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
            for (const auto& item : open.menu().items()) {
                rows.push_back(describe(*item));
            }
            if (script) {
                script(open);
            } else {
                open.dismiss();
            }
        });
        AppState::shared().statusItem()->click(platform::MouseButton::right);
        return rows;
    }

    // The rows below the build row, which every build shows.
    static std::vector<std::string> commonRows() {
        return {
            "-",
            "Последние надиктовки (mic) ▸",
            "Последние буферы (doc.on.clipboard) ▸",
            "Исправить последнюю диктовку… (character.cursor.ibeam)",
            "Запомненные исправления… (text.badge.checkmark)",
            "-",
            "Смена раскладки ✓ (keyboard)",
            "└ звук при переключении ✓",
            "Исправить ошибки — правый ⇧ (wand.and.stars)",
            "Быстрые действия при выделении ✓ (selection.pin.in.out)",
            "AI-сервис и команды (правый ⌥)… (arrowshape.turn.up.left)",
            "Ответ на экран: разрешить снимок окна… ✓ (text.viewfinder)",
            "-",
            "Встречи… (person.wave.2)",
            "-",
            "Настройки… [⌘,] (gearshape)",
            "-",
            "Выход [⌘q] (power)",
        };
    }

    static std::vector<std::string> topRows() {
        return {
            "Marlet — правый ⌘ диктовка · правый ⌥ команда off",
            "Модель: — off",
            "Скрытый ввод: система прячет клавиатуру — правки молчат, диктовка работает off hidden "
            "(lock.fill)",
            " off hidden (exclamationmark.triangle)",
            " off hidden (keyboard.badge.ellipsis)",
            " off hidden (rectangle.on.rectangle.badge.exclamationmark)",
            " off hidden (keyboard.badge.exclamationmark)",
            " off hidden (exclamationmark.triangle)",
        };
    }
};

TEST_F(StatusMenuTest, AnOrdinaryBuildShowsEveryRowButTheBuildRow) {
    build();
    auto expected = topRows();
    auto common = commonRows();
    expected.insert(expected.end(), common.begin(), common.end());
    EXPECT_THAT(openStatusMenu(), ElementsAreArray(expected));
    EXPECT_EQ(logCount("status menu: opened"), 1);
}

// The menu names its keys in the language of its rows, whichever that is.
TEST_F(StatusMenuTest, TheKeysAreNamedInTheInterfaceLanguage) {
    testing::installAppStrings(bundle, {"en"});
    ASSERT_TRUE(AppLanguage::select("en", platform::Defaults::standard()));
    build();
    const auto rows = openStatusMenu();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "Marlet — right ⌘ dictation · right ⌥ command off");
    EXPECT_THAT(rows, ::testing::Contains("Fix mistakes — right ⇧ (wand.and.stars)"));
    EXPECT_THAT(rows, ::testing::Contains("AI service and commands (right ⌥)… (arrowshape.turn.up.left)"));
}

// A language chosen while the app runs makes the whole menu again: no row, and no row of a submenu,
// stays in the language the launch made it in.
TEST_F(StatusMenuTest, AChosenLanguageLeavesNoRowInTheOneBefore) {
    testing::installAppStrings(bundle, {"en", "ru"});
    ModelChoice::storeSelectedID("turbo");
    build();
    AppState::shared().updateModelMenuItem();
    ASSERT_THAT(openStatusMenu(), ::testing::Contains("Настройки… [⌘,] (gearshape)"));
    ASSERT_TRUE(AppLanguage::store("en", platform::Defaults::standard()));
    std::vector<std::string> rows;
    const std::vector<std::string> top = openStatusMenu([&](platform::OpenMenu& open) {
        for (const auto& row : open.menu().items()) {
            if (row->submenu()) {
                std::ranges::copy(open.open(row->title()).titles(), std::back_inserter(rows));
            }
        }
        open.dismiss();
    });
    rows.insert(rows.end(), top.begin(), top.end());
    EXPECT_THAT(rows, ::testing::Contains("Settings… [⌘,] (gearshape)"));
    ASSERT_TRUE(ModelChoice::selected());
    EXPECT_THAT(rows, ::testing::Contains("Model: " + ModelChoice::selected()->shortTitle + " off"))
        << "the model row names it";
    EXPECT_THAT(rows, ::testing::Contains("Paste without formatting")) << "a submenu's row";
    // Cyrillic letters are two bytes led by 0xD0 or 0xD1.
    const auto russian = [](const std::string& row) {
        return std::ranges::any_of(row, [](char c) { return c == '\xD0' || c == '\xD1'; });
    };
    EXPECT_THAT(rows, ::testing::Not(::testing::Contains(::testing::Truly(russian))));
}

TEST_F(StatusMenuTest, ADeveloperBuildAddsTheBuildRowWithItsCommits) {
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"},
                    {"MarletBuildChannel", "developer"},
                    {"MarletBuildBranch", "menu-work"},
                    {"MarletBuildCommit", "abc1234"},
                    {"MarletBuildRecent0", "abc1234 status menu"},
                    {"MarletBuildRecent1", "def5678 indicator"},
                    {"MarletBuildRoot", "/src/marlet"}});
    build();
    auto expected = topRows();
    expected.push_back("Сборка: " + BuildStamp::statusLine() + " (hammer) ▸");
    auto common = commonRows();
    expected.insert(expected.end(), common.begin(), common.end());
    std::vector<std::string> commits;
    EXPECT_THAT(openStatusMenu([&](platform::OpenMenu& open) {
                    for (const auto& item : open.open("Сборка: " + BuildStamp::statusLine()).menu().items()) {
                        commits.push_back(describe(*item));
                    }
                    open.dismiss();
                }),
                ElementsAreArray(expected));
    EXPECT_THAT(commits, ElementsAreArray(
                             {"abc1234 status menu off", "def5678 indicator off", "-", "/src/marlet off"}));
    EXPECT_EQ(AppState::shared().statusItem()->button().title(), "");
    AppState::shared().showIdle();
    EXPECT_EQ(AppState::shared().statusItem()->button().title(), " menu-work")
        << "the branch beside the icon";
}

// The menus draw their symbols from the platform's symbol table, as the windows do: each one the
// status menu and its submenus name has a row there.
TEST_F(StatusMenuTest, EverySymbolOfTheMenusHasARowOfTheSymbolTable) {
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}, {"MarletBuildChannel", "developer"}});
    build();
    std::vector<std::string> symbols;
    std::function<void(const platform::Menu&)> walk = [&](const platform::Menu& menu) {
        for (const auto& item : menu.items()) {
            if (!item->image().empty()) {
                symbols.push_back(item->image());
            }
            if (item->submenu()) {
                walk(*item->submenu());
            }
        }
    };
    openStatusMenu([&](platform::OpenMenu& open) {
        walk(open.menu());
        open.dismiss();
    });
    EXPECT_GE(symbols.size(), 15u);
    for (const std::string& symbol : symbols) {
        EXPECT_NE(platform::ui::SymbolTable::find(symbol), nullptr)
            << "the menu's symbol \"" << symbol << "\" has no row: add one to "
            << platform::ui::SymbolTable::file;
    }
}

TEST_F(StatusMenuTest, EachToggleFlipsItsSettingAndItsCheckMark) {
    struct Toggle {
        const char* title;
        std::function<bool()> setting;
        const char* logLine; // after turning it off
    };
    const Toggle toggles[] = {
        {"Смена раскладки", [] { return LayoutSwitcher::shared().isEnabled(); }, "auto layout: off"},
        {"└ звук при переключении", LayoutSwitchSound::isEnabled, "layout switch sound: off"},
        {"Быстрые действия при выделении", QuickActions::isEnabled, "Quick Actions: off"},
        {"Исправить ошибки — клавиша не назначена", PolishSetting::isEnabled, "polish: on"},
    };
    clearPolishHotkey();
    build();
    for (const Toggle& toggle : toggles) {
        SCOPED_TRACE(toggle.title);
        auto row = AppState::shared().statusMenu()->item(toggle.title);
        ASSERT_NE(row, nullptr);
        for (int click = 0; click < 2; ++click) {
            const bool before = toggle.setting();
            EXPECT_EQ(row->state() == MenuItem::State::on, before);
            openStatusMenu([&](platform::OpenMenu& open) { EXPECT_TRUE(open.click(toggle.title)); });
            EXPECT_EQ(toggle.setting(), !before);
            EXPECT_EQ(row->state() == MenuItem::State::on, !before);
        }
        EXPECT_EQ(logCount(toggle.logLine), 1);
    }
}

TEST_F(StatusMenuTest, TheWindowSnapshotAsksForThePermissionInsteadOfTurningOff) {
    build();
    const std::string permit = "Ответ на экран: разрешить снимок окна…";
    const std::string plain = "Ответ на экран: снимок окна";
    auto row = AppState::shared().statusMenu()->item(permit);
    ASSERT_NE(row, nullptr);
    auto click = [&] {
        openStatusMenu([&](platform::OpenMenu& open) { EXPECT_TRUE(open.click(row->title())); });
        clock.runUntilIdle();
    };
    click();
    EXPECT_TRUE(ScreenReplyOCRPolicy::isEnabled()) << "still on: macOS was asked";
    EXPECT_EQ(row->title(), permit);
    EXPECT_EQ(row->state(), MenuItem::State::on);

    desktop.permissions().setScreenCaptureGranted(true);
    click();
    EXPECT_FALSE(ScreenReplyOCRPolicy::isEnabled());
    EXPECT_EQ(row->title(), plain);
    EXPECT_EQ(row->state(), MenuItem::State::off);
    EXPECT_EQ(logCount("Screen reply: OCR step off"), 1);
}

// The row says what it stands for at each opening: a permission granted or taken away in System Settings
// meanwhile shows there, not at some later build of the menu for another reason.
TEST_F(StatusMenuTest, TheWindowSnapshotRowFollowsThePermissionAtEachOpening) {
    build();
    const std::string permit = "Ответ на экран: разрешить снимок окна… ✓ (text.viewfinder)";
    const std::string plain = "Ответ на экран: снимок окна ✓ (text.viewfinder)";
    EXPECT_THAT(openStatusMenu(), ::testing::Contains(permit));
    desktop.permissions().setScreenCaptureGranted(true);
    EXPECT_THAT(openStatusMenu(), ::testing::Contains(plain)) << "granted meanwhile";
    desktop.permissions().setScreenCaptureGranted(false);
    EXPECT_THAT(openStatusMenu(), ::testing::Contains(permit)) << "taken away meanwhile";
    ScreenReplyOCRPolicy::setEnabled(false);
    EXPECT_THAT(openStatusMenu(), ::testing::Contains("Ответ на экран: снимок окна (text.viewfinder)"))
        << "off: nothing to ask for";
}

TEST_F(StatusMenuTest, TypingRowsHideWhenNoKeyboardLanguageServesThem) {
    build();
    desktop.inputSources().disable(platform::InputSources::russianID);
    clock.runUntilIdle();
    const auto rows = openStatusMenu();
    EXPECT_THAT(rows, ::testing::Contains("Смена раскладки ✓ hidden (keyboard)"));
    EXPECT_THAT(rows, ::testing::Contains("└ звук при переключении ✓ hidden"));
    EXPECT_THAT(rows, ::testing::Contains("Исправить ошибки — правый ⇧ hidden (wand.and.stars)"));

    desktop.inputSources().enable(platform::InputSources::russianPCID);
    clock.runUntilIdle();
    EXPECT_THAT(openStatusMenu(), ::testing::Contains("Исправить ошибки — правый ⇧ (wand.and.stars)"));
}

} // namespace
} // namespace marlet
