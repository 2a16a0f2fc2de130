#include "input/KeyboardKeys.hpp"

#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "shell/AppState.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class KeyboardKeysTest : public marlet::testing::AppTest {
protected:
    KeyboardKeysTest() { AppState::shared().buildStatusMenu(false); }

    static const platform::MenuItem& row() {
        return *AppState::shared().warningRow(AppState::WarningRow::keyMissing);
    }
    void attach(std::set<std::uint32_t> usages) {
        desktop.keyboards().detachAll();
        desktop.keyboards().attach({"Keyboard", std::move(usages)});
    }
    static std::set<std::uint32_t> fullWithout(std::uint32_t usage) {
        auto usages = platform::Keyboards::fullKeyboardUsages();
        usages.erase(usage);
        return usages;
    }
};

} // namespace

TEST_F(KeyboardKeysTest, AModifierShortcutMissingFromTheKeyboardIsLoggedAndShownUntilItMoves) {
    KeyboardKeys::checkTriggerKeysAtLaunch();
    EXPECT_EQ(logLines().back(), "trigger keys: right ⌘: present, right ⌥: present, right ⇧: present");

    attach(fullWithout(0xE6));
    KeyboardKeys::invalidateCache();
    KeyboardKeys::checkTriggerKeysAtLaunch();
    EXPECT_EQ(logLines().back(),
              "trigger keys: right ⌘: present, right ⌥: NOT ON THE KEYBOARD, right ⇧: present");
    openMenu(AppState::shared().statusMenu());
    EXPECT_FALSE(row().isHidden());
    EXPECT_EQ(row().title(), "На клавиатуре нет right ⌥ — назначьте другую клавишу в Настройках");

    storeCommandHotkey(marlet::testing::lone(55));
    openMenu(AppState::shared().statusMenu());
    EXPECT_TRUE(row().isHidden()) << "the command key moved to left Command";

    storeCommandHotkey(marlet::testing::lone(61));
    attach(platform::Keyboards::fullKeyboardUsages());
    EXPECT_FALSE(KeyboardKeys::missingKeys().empty()) << "the cache holds until the menu opens";
    openMenu(AppState::shared().statusMenu());
    EXPECT_TRUE(row().isHidden()) << "the menu rescans and sees the full keyboard";
}

TEST_F(KeyboardKeysTest, KeysThatCannotBeCheckedAreNeverMissing) {
    setDictationHotkeyCode(63);
    storePolishHotkey(marlet::testing::key(101, marlet::testing::control));
    attach(fullWithout(0xE6));
    KeyboardKeys::invalidateCache();
    KeyboardKeys::checkTriggerKeysAtLaunch();
    EXPECT_EQ(logLines().back(),
              "trigger keys: 🌐: cannot check, right ⌥: NOT ON THE KEYBOARD, ⌃F9: cannot check");

    desktop.keyboards().detachAll();
    KeyboardKeys::invalidateCache();
    KeyboardKeys::checkTriggerKeysAtLaunch();
    EXPECT_EQ(
        logLines().back(),
        "trigger keys: 🌐: cannot check, right ⌥: cannot check, ⌃F9: cannot check (HID returned no keyboard)");
    openMenu(AppState::shared().statusMenu());
    EXPECT_TRUE(row().isHidden());
}
