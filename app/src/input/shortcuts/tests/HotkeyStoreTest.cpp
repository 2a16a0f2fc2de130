#include "input/shortcuts/HotkeyStore.hpp"

#include "input/shortcuts/ShortcutStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using B = ShortcutBinding;

namespace {

class HotkeyStoreTest : public marlet::testing::AppTest {
protected:
    std::string lastLogLine() const {
        auto lines = logLines();
        return lines.empty() ? "" : lines.back();
    }

    std::optional<B> stored(std::string_view key) const { return ShortcutStore::read(key, defaults).binding; }

    platform::Defaults& defaults = platform::Defaults::standard();
};

} // namespace

TEST_F(HotkeyStoreTest, AFreshInstallationAndTheLegacyIntegerKeys) {
    EXPECT_EQ(dictationHotkey().binding, lone(54));
    EXPECT_EQ(commandHotkey().binding, lone(61));
    EXPECT_EQ(polishHotkey().binding, lone(60));
    EXPECT_EQ(commandHotkeyLabel(), "right ⌥");
    EXPECT_EQ(polishHotkeyLabel(), "right ⇧");

    struct Row {
        const char* name;
        std::string_view key;
        platform::Defaults::Value value;
        HotkeyDef (*read)();
        std::optional<B> expected;
    };
    const Row rows[] = {
        {"command off", HotkeyStore::commandCodeKey, -1, commandHotkeyBinding, std::nullopt},
        {"command on right Control", HotkeyStore::commandCodeKey, 62, commandHotkeyBinding, lone(61)},
        {"command on left Option", HotkeyStore::commandCodeKey, 58, commandHotkeyBinding, lone(58)},
        {"command on a letter", HotkeyStore::commandCodeKey, 0, commandHotkeyBinding, lone(61)},
        {"command not an integer", HotkeyStore::commandCodeKey, "58", commandHotkeyBinding, lone(61)},
        {"dictation can never be off", HotkeyStore::dictationCodeKey, -1, dictationHotkeyBinding, lone(54)},
        {"dictation on right Control", HotkeyStore::dictationCodeKey, 62, dictationHotkeyBinding, lone(54)},
        {"dictation on Fn", HotkeyStore::dictationCodeKey, 63, dictationHotkeyBinding, lone(63)},
        {"polish off", HotkeyStore::polishCodeKey, -1, polishHotkeyBinding, std::nullopt},
        {"polish on right Control", HotkeyStore::polishCodeKey, 62, polishHotkeyBinding, lone(60)},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(defaults.set(row.key, row.value));
        EXPECT_EQ(row.read().binding, row.expected) << row.name;
        ASSERT_TRUE(defaults.remove(row.key));
    }

    ShortcutStore::write(std::nullopt, HotkeyStore::dictationKey, defaults);
    ASSERT_TRUE(defaults.set(HotkeyStore::dictationCodeKey, 63));
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(54))
        << "a stored {} is no reason to read the legacy key";
    ShortcutStore::write(std::nullopt, HotkeyStore::commandKey, defaults);
    EXPECT_EQ(commandHotkeyBinding().binding, std::nullopt);
}

TEST_F(HotkeyStoreTest, CollisionsReadAsOffWithoutChangingWhatIsStored) {
    storeDictationHotkey(lone(61));
    EXPECT_EQ(lastLogLine(), "correction shortcut: right ⇧");
    const auto lines = logLines();
    EXPECT_EQ(std::vector(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"dictation shortcut -> right ⌥", "command shortcut -> off",
                                        "correction shortcut: right ⇧"}));
    EXPECT_EQ(commandHotkey().binding, std::nullopt);
    EXPECT_EQ(commandHotkeyLabel(), "выключено");
    EXPECT_EQ(defaults.integer(HotkeyStore::dictationCodeKey), 61);
    EXPECT_EQ(stored(HotkeyStore::commandKey), std::nullopt) << "the command shortcut was never written";
    EXPECT_EQ(defaults.object(HotkeyStore::commandKey), std::nullopt);

    storeDictationHotkey(lone(54));
    EXPECT_EQ(commandHotkey().binding, lone(61)) << "the command shortcut comes back";

    // A polish binding equal to the command binding but for its captured label is off too.
    const B chord = B::make(2, control | option, B::Kind::key, "d");
    storeCommandHotkey(chord);
    setPolishHotkeyCode(60);
    ShortcutStore::write(B::make(2, control | option, B::Kind::key, "в"), HotkeyStore::polishKey, defaults);
    EXPECT_EQ(polishHotkeyBinding().binding, std::nullopt);
}

TEST_F(HotkeyStoreTest, RefusedBindingsAreLoggedAndChangeNothing) {
    const B chord = B::make(2, control | option, B::Kind::key, "d");
    storeCommandHotkey(chord);
    const auto before = defaults.persistentDomain(defaults.domain()).value();

    storePolishHotkey(chord);
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable correction binding ⌃⌥D");
    storeCommandHotkey(lone(54));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable command binding right ⌘");
    storeDictationHotkey(B::make(2, 0, B::Kind::key, "d"));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unsafe dictation binding D");
    EXPECT_EQ(defaults.persistentDomain(defaults.domain()).value(), before);

    const auto lineCount = logLines().size();
    setCommandHotkeyCode(0);
    EXPECT_EQ(logLines().size(), lineCount) << "a code that is no modifier key changes nothing";
    EXPECT_EQ(defaults.persistentDomain(defaults.domain()).value(), before);

    // The code setters are not validated: stored anyway, then read as off.
    ASSERT_TRUE(defaults.set(HotkeyStore::commandCodeKey, 58));
    setPolishHotkeyCode(58);
    setCommandHotkeyCode(58);
    EXPECT_EQ(stored(HotkeyStore::polishKey), lone(58));
    EXPECT_EQ(polishHotkey().binding, std::nullopt);
    EXPECT_EQ(polishHotkeyLabel(), "none");
}

TEST_F(HotkeyStoreTest, AStoredChordNoShortcutMayTakeIsRefusedAtLaunchAndTheLegacyKeyStandsIn) {
    const B paste = B::make(9, command, B::Kind::key, "v");
    ShortcutStore::write(paste, HotkeyStore::commandKey, defaults);
    ShortcutStore::write(B::make(8, command, B::Kind::key, "c"), HotkeyStore::dictationKey, defaults);
    ASSERT_TRUE(defaults.set(HotkeyStore::dictationCodeKey, 63));
    ShortcutStore::write(B::make(0, command, B::Kind::key, "a"), HotkeyStore::polishKey, defaults);

    EXPECT_EQ(commandHotkey().binding, lone(61)) << "no legacy code: the default";
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable command binding ⌘V");
    EXPECT_EQ(dictationHotkey().binding, lone(63));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unsafe dictation binding ⌘C");
    EXPECT_EQ(polishHotkey().binding, lone(60));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable correction binding ⌘A");
    EXPECT_EQ(stored(HotkeyStore::commandKey), paste) << "what is stored stays";

    const auto lineCount = logLines().size();
    EXPECT_EQ(commandHotkey().binding, lone(61));
    EXPECT_EQ(commandHotkeyBinding().binding, lone(61));
    EXPECT_EQ(logLines().size(), lineCount) << "told once, when the shortcut is first read";
}

TEST_F(HotkeyStoreTest, AKeyDictationShortcutLeavesTheLegacyKeyAsItWas) {
    setDictationHotkeyCode(62);
    EXPECT_EQ(dictationHotkey().binding, lone(54));
    EXPECT_EQ(defaults.integer(HotkeyStore::dictationCodeKey), 54);
    storeDictationHotkey(B::make(96, 0, B::Kind::key, std::nullopt));
    EXPECT_EQ(dictationHotkey().displayName(), "F5");
    EXPECT_EQ(defaults.integer(HotkeyStore::dictationCodeKey), 54);

    // The caches see other writes only at the next store.
    ShortcutStore::write(lone(55), HotkeyStore::dictationKey, defaults);
    EXPECT_EQ(dictationHotkey().displayName(), "F5");
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(55));
}

TEST_F(HotkeyStoreTest, SwitchingTheCommandShortcutOffAndOn) {
    const B chord = B::make(2, control | option, B::Kind::key, "d");
    storeCommandHotkey(chord);
    setCommandHotkeyEnabled(false);
    EXPECT_EQ(commandHotkey().binding, std::nullopt);
    EXPECT_EQ(defaults.integer(HotkeyStore::commandCodeKey), -1);
    EXPECT_EQ(defaults.integer(HotkeyStore::commandLastEnabledCodeKey), 2);
    EXPECT_EQ(commandHotkeyReenableCandidate(), chord);
    setCommandHotkeyEnabled(true);
    EXPECT_EQ(commandHotkey().binding, chord);
    EXPECT_EQ(commandHotkey().binding->capturedKeyLabel, "d");

    // The dictation key took the remembered one meanwhile: the first free preset.
    setCommandHotkeyCode(61);
    setCommandHotkeyEnabled(false);
    storeDictationHotkey(lone(61));
    EXPECT_EQ(commandHotkeyReenableCandidate(), lone(54));
    storePolishHotkey(lone(54));
    EXPECT_EQ(commandHotkeyReenableCandidate(), lone(60)) << "skips the dictation and the polish keys";

    setCommandHotkeyEnabled(true);
    EXPECT_EQ(commandHotkey().binding, lone(60));
    EXPECT_EQ(stored(HotkeyStore::commandKey), lone(60));
}
