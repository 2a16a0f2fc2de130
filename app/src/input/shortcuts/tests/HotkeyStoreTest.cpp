/*
 * Checks how the dictation, command and polish shortcuts are read, stored, refused and kept apart;
 * the log calls polish "correction". With nothing stored they are the lone modifiers 54, 61 and
 * 60. `dictationHotkey` and its two siblings answer from a cache, while the functions ending in
 * `HotkeyBinding` read the defaults anew. A test that writes to the defaults directly must
 * therefore read through the latter, or empty the shared `HotkeyStore` first, as a launch would
 * find it.
 */
#include "input/shortcuts/HotkeyStore.hpp"

#include "input/shortcuts/ShortcutStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyLayoutTable.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/SymbolicHotKeys.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using B = ShortcutBinding;

namespace {

class HotkeyStoreTest : public marlet::testing::AppTest {
protected:
    // An empty log gives an empty string, so a missing line fails the comparison instead of
    // reading the back of an empty vector.
    std::string lastLogLine() const {
        auto lines = logLines();
        return lines.empty() ? "" : lines.back();
    }

    // Drops the kind of the read, so a shortcut stored as off and a key never written both come
    // back empty. A test that must tell them apart has to look at the defaults themselves.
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
    // The legacy code -1 means off for command and polish, while dictation answers it with its
    // default 54. Codes the legacy keys do not accept, such as 62 or the letter code 0, and a
    // string in place of an integer give the default too. The rows use the uncached readers, so no
    // cache has to be emptied between them.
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
        // Several rows share a key, so each one clears it for the next.
        ASSERT_TRUE(defaults.remove(row.key));
    }

    // An envelope stored as off ends the search for dictation: the answer is the default 54, not
    // the legacy 63 set beside it. For command, the same envelope further down really reads as
    // off.
    ShortcutStore::write(std::nullopt, HotkeyStore::dictationKey, defaults);
    ASSERT_TRUE(defaults.set(HotkeyStore::dictationCodeKey, 63));
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(54))
        << "a stored {} is no reason to read the legacy key";
    ShortcutStore::write(std::nullopt, HotkeyStore::commandKey, defaults);
    EXPECT_EQ(commandHotkeyBinding().binding, std::nullopt);
}

TEST_F(HotkeyStoreTest, CollisionsReadAsOffWithoutChangingWhatIsStored) {
    // Dictation takes 61, the default of the command shortcut, which has nothing stored. One store
    // logs all three shortcuts in a fixed order, dictation, command, correction, so the last three
    // lines show the whole outcome.
    storeDictationHotkey(lone(61));
    EXPECT_EQ(lastLogLine(), "correction shortcut: right ⇧");
    const auto lines = logLines();
    EXPECT_EQ(std::vector(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"dictation shortcut -> right ⌥", "command shortcut -> off",
                                        "correction shortcut: right ⇧"}));
    EXPECT_EQ(commandHotkey().binding, std::nullopt);
    EXPECT_EQ(commandHotkeyLabel(), "выключено");
    // Storing a lone modifier for dictation also writes its code under the legacy key.
    EXPECT_EQ(defaults.integer(HotkeyStore::dictationCodeKey), 61);
    EXPECT_EQ(stored(HotkeyStore::commandKey), std::nullopt) << "the command shortcut was never written";
    // `stored` alone would also be empty for a shortcut written as off; the absent object proves
    // that nothing was written.
    EXPECT_EQ(defaults.object(HotkeyStore::commandKey), std::nullopt);

    // Frees 61 again. The command shortcut returns without being stored, which shows that its
    // being off was worked out from the collision.
    storeDictationHotkey(lone(54));
    EXPECT_EQ(commandHotkey().binding, lone(61)) << "the command shortcut comes back";

    // A polish binding equal to the command binding but for its captured label is off too.
    const B chord = B::make(2, control | option, B::Kind::key, "d");
    storeCommandHotkey(chord);
    setPolishHotkeyCode(60);
    // Written past the setters, which puts a binding in place that the polish shortcut could not
    // get by way of `storePolishHotkey`. Key 2 with Control and Option is the same press whether
    // its label was captured as "d" or "в".
    ShortcutStore::write(B::make(2, control | option, B::Kind::key, "в"), HotkeyStore::polishKey, defaults);
    EXPECT_EQ(polishHotkeyBinding().binding, std::nullopt);
}

TEST_F(HotkeyStoreTest, RefusedBindingsAreLoggedAndChangeNothing) {
    const B chord = B::make(2, control | option, B::Kind::key, "d");
    storeCommandHotkey(chord);
    // The whole domain is compared, not one key, so a refused store that touched a legacy or a
    // last-enabled key would show as well.
    const auto before = defaults.persistentDomain(defaults.domain()).value();

    // Three reasons to refuse: the chord is already the command shortcut, 54 is the dictation
    // default, and a bare D would answer ordinary typing.
    storePolishHotkey(chord);
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable correction binding ⌃⌥D");
    storeCommandHotkey(lone(54));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable command binding right ⌘");
    storeDictationHotkey(B::make(2, 0, B::Kind::key, "d"));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unsafe dictation binding D");
    EXPECT_EQ(defaults.persistentDomain(defaults.domain()).value(), before);

    // This setter drops the code without a log line, so the count of lines is compared, not the
    // last one.
    const auto lineCount = logLines().size();
    setCommandHotkeyCode(0);
    EXPECT_EQ(logLines().size(), lineCount) << "a code that is no modifier key changes nothing";
    EXPECT_EQ(defaults.persistentDomain(defaults.domain()).value(), before);

    // The code setters are not validated: stored anyway, then read as off.
    ASSERT_TRUE(defaults.set(HotkeyStore::commandCodeKey, 58));
    // Both shortcuts end up stored as 58. The command shortcut wins the collision, and polish
    // reads as off although its own value is still there.
    setPolishHotkeyCode(58);
    setCommandHotkeyCode(58);
    EXPECT_EQ(stored(HotkeyStore::polishKey), lone(58));
    EXPECT_EQ(polishHotkey().binding, std::nullopt);
    EXPECT_EQ(polishHotkeyLabel(), "none");
}

TEST_F(HotkeyStoreTest, AStoredChordNoShortcutMayTakeIsRefusedAtLaunchAndTheLegacyKeyStandsIn) {
    const B paste = B::make(9, command, B::Kind::key, "v");
    // Direct writes stand for values already there at launch, since the store functions would
    // refuse these chords. Dictation alone gets a legacy code, so 63 stands in for it while the
    // other two fall back to their defaults.
    ShortcutStore::write(paste, HotkeyStore::commandKey, defaults);
    ShortcutStore::write(B::make(8, command, B::Kind::key, "c"), HotkeyStore::dictationKey, defaults);
    ASSERT_TRUE(defaults.set(HotkeyStore::dictationCodeKey, 63));
    ShortcutStore::write(B::make(0, command, B::Kind::key, "a"), HotkeyStore::polishKey, defaults);

    EXPECT_EQ(commandHotkey().binding, lone(61)) << "no legacy code: the default";
    // Reading is what logs the refusal, so each check of the last line has to follow its own read
    // directly.
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable command binding ⌘V");
    EXPECT_EQ(dictationHotkey().binding, lone(63));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unsafe dictation binding ⌘C");
    EXPECT_EQ(polishHotkey().binding, lone(60));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable correction binding ⌘A");
    EXPECT_EQ(stored(HotkeyStore::commandKey), paste) << "what is stored stays";

    // Neither the cached nor the uncached reader repeats the refusal.
    const auto lineCount = logLines().size();
    EXPECT_EQ(commandHotkey().binding, lone(61));
    EXPECT_EQ(commandHotkeyBinding().binding, lone(61));
    EXPECT_EQ(logLines().size(), lineCount) << "told once, when the shortcut is first read";
}

// A damaged stored shortcut would stand as a key no press matches; it is judged as a recorded one.
TEST_F(HotkeyStoreTest, ADamagedOrEditingStoredShortcutGivesWayToTheDefaultWhileGoodOnesReadAsStored) {
    namespace EventFlags = platform::EventFlags;
    struct Shortcut {
        std::string_view key;
        HotkeyDef (*cached)();
        B fallback;
        std::string refusal;
    };
    // `refusal` is the start of the log line and ends in a space; the row's own description
    // completes it.
    const Shortcut shortcuts[] = {
        {HotkeyStore::dictationKey, dictationHotkey, lone(54), "shortcut refused: unsafe dictation binding "},
        {HotkeyStore::commandKey, commandHotkey, lone(61), "shortcut refused: unavailable command binding "},
        {HotkeyStore::polishKey, polishHotkey, lone(60), "shortcut refused: unavailable correction binding "},
    };
    constexpr std::uint64_t everyBit = ~std::uint64_t{0};
    struct Stored {
        const char* name;
        B binding;
    };
    // The first nine rows carry flag bits or key codes that no plain chord has. Two of the codes
    // guard against narrowing: 2^40 cut to 32 bits and 0x10000 cut to 16 bits both become 0, the
    // code of a real key. From redo on, the chords are well formed but already mean something to
    // the system, to menus or to text fields.
    const Stored refused[] = {
        {"Caps Lock", {40, command | EventFlags::alphaShift, B::Kind::key, "k"}},
        {"a side bit", {40, command | EventFlags::leftCommandDevice, B::Kind::key, "k"}},
        {"the non-coalesced bit", {40, command | EventFlags::nonCoalesced, B::Kind::key, "k"}},
        {"the numeric pad bit", {123, control | option | EventFlags::numericPad, B::Kind::key, std::nullopt}},
        {"key code -1", {-1, control | option, B::Kind::key, std::nullopt}},
        {"key code 2^40", {std::int64_t{1} << 40, control | option, B::Kind::key, std::nullopt}},
        {"a key code past 16 bits", {0x10000, control | option, B::Kind::key, std::nullopt}},
        {"every bit set", {40, everyBit, B::Kind::key, "k"}},
        {"a lone modifier with every bit set", {58, everyBit, B::Kind::modifierOnly, std::nullopt}},
        {"redo", key(6, command | shift, "z")},
        {"paste and match style", key(9, command | shift, "v")},
        {"paste and match style with Option", key(9, command | option | shift, "v")},
        {"the space to the left, which the system takes", key(123, control | fn)},
        {"every application's settings", key(43, command, ",")},
        {"full screen", key(3, control | command, "f")},
        {"show the desktop", key(103, fn)},
        {"a field's kill to the line's end", key(40, control, "k")},
        {"a field's line start, extending", key(0, control | shift, "a")},
        {"the next input source", key(49, control | option)},
    };
    for (const Shortcut& shortcut : shortcuts) {
        for (const Stored& row : refused) {
            SCOPED_TRACE(std::string(shortcut.key) + ": " + row.name);
            // Without an empty cache, the reader would answer with the result of the row before.
            platform.shared<HotkeyStore>() = {};
            ShortcutStore::write(row.binding, shortcut.key, defaults);
            EXPECT_EQ(shortcut.cached().binding, shortcut.fallback);
            EXPECT_EQ(lastLogLine(), shortcut.refusal + row.binding.logDescription());
            // Leaves the other shortcuts at their defaults for the next round, so no row is judged
            // against a leftover.
            ASSERT_TRUE(defaults.remove(shortcut.key));
        }
    }

    // What the recorders stored before reads as it was.
    const B good[] = {
        lone(55),
        lone(63),
        key(2, control | option, "d"),
        key(96, fn),                              // F5, recorded with the Fn bit the system sets
        key(12, control | option | command, "q"), // ⌃⌥⌘Q, beside the lock's ⌃⌘Q
        key(123, control | command | fn),         // ⌃⌘←
        key(93, command),                         // a key the tables do not name
        key(0, control | option, "a"),            // the smallest key code
        key(126, control | option),               // ↑, the largest code a key sends
        key(6, command | option, "z"),            // ⌥⌘Z
    };
    for (const Shortcut& shortcut : shortcuts) {
        for (const B& binding : good) {
            SCOPED_TRACE(std::string(shortcut.key) + ": " + binding.logDescription());
            platform.shared<HotkeyStore>() = {};
            const auto lineCount = logLines().size();
            ShortcutStore::write(binding, shortcut.key, defaults);
            // Asserted first, because the next lines dereference the binding.
            ASSERT_TRUE(shortcut.cached().binding);
            EXPECT_EQ(*shortcut.cached().binding, binding);
            // The label gets a check of its own, as two bindings can count as the same press with
            // different labels.
            EXPECT_EQ(shortcut.cached().binding->capturedKeyLabel, binding.capturedKeyLabel);
            // An unchanged count shows that a good binding is taken without a refusal in the log.
            EXPECT_EQ(logLines().size(), lineCount);
            ASSERT_TRUE(defaults.remove(shortcut.key));
        }
    }

    // The command shortcut remembered while it is off is a stored one too.
    ShortcutStore::write(refused[0].binding, HotkeyStore::commandLastEnabledKey, defaults);
    EXPECT_EQ(lastEnabledCommandHotkeyBinding(), std::nullopt);
    ASSERT_TRUE(defaults.set(HotkeyStore::commandLastEnabledCodeKey, 58));
    EXPECT_EQ(lastEnabledCommandHotkeyBinding(), lone(58)) << "its legacy code stands in";
}

// A layout enabled after the person chose a shortcut does not take it away: ⌥⌘Z read back at launch
// stands with AZERTY enabled beside U.S. (where that key is ⌥⌘W, Close All), as it does not once
// AZERTY is the layout selected; a fresh ⌥⌘Z is refused while AZERTY is enabled at all.
TEST_F(HotkeyStoreTest, AStoredShortcutIsJudgedOnTheSelectedLayoutAndARecordedOneOnEveryEnabledOne) {
    auto& sources = platform::Desktop::current().inputSources();
    ASSERT_EQ(sources.enable(platform::InputSources::frenchID), platform::InputSources::noError);
    // AZERTY is the one other enabled layout, next after the selected one.
    ASSERT_EQ(sources.disable(platform::InputSources::russianID), platform::InputSources::noError);
    // Key 6 types Z on U.S. and W on AZERTY, so one stored binding means a different chord on each
    // layout.
    const B chosen = key(6, command | option, "z");
    for (bool frenchSelected : {false, true}) {
        SCOPED_TRACE(frenchSelected ? "AZERTY selected" : "U.S. selected");
        ASSERT_EQ(
            sources.select(frenchSelected ? platform::InputSources::frenchID : platform::InputSources::usID),
            platform::InputSources::noError);
        // Lets the work queued by the layout change finish before the shortcut is read.
        clock.runUntilIdle();
        platform.shared<HotkeyStore>() = {};
        ShortcutStore::write(chosen, HotkeyStore::commandKey, defaults);
        EXPECT_EQ(commandHotkey().binding, frenchSelected ? lone(61) : chosen);
        EXPECT_EQ(stored(HotkeyStore::commandKey), chosen) << "what is stored stays";
    }
    // Back on U.S., with AZERTY still enabled, the same chord that was just read without complaint
    // is now offered as a new one. The lone 61 is written first so that a refused store can be
    // seen to leave it in place.
    ASSERT_EQ(sources.select(platform::InputSources::usID), platform::InputSources::noError);
    clock.runUntilIdle();
    ShortcutStore::write(lone(61), HotkeyStore::commandKey, defaults);
    storeCommandHotkey(chosen);
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable command binding ⌥⌘Z");
    EXPECT_EQ(stored(HotkeyStore::commandKey), lone(61));
}

// The system's chords are the person's: a stored shortcut on the chord the preferences moved the next
// input source to is refused at launch and stays stored, and one on the chord they freed stands.
TEST_F(HotkeyStoreTest, AStoredShortcutIsJudgedByTheSystemsChordsAsThePreferencesSetThem) {
    // "61" names the entry in the system's preferences and has nothing to do with key code 61. The
    // mask is 0x40000 for Control, 0x80000 for Option and 0x100000 for Command, added up; with key
    // 40 that is the chord in `moved`.
    setSymbolicHotKeys({{"61", symbolicHotKey(true, 40, 0x1C0000)}});
    const B moved = key(40, control | option | command, "k");
    ShortcutStore::write(moved, HotkeyStore::commandKey, defaults);
    ShortcutStore::write(key(49, control | option), HotkeyStore::polishKey, defaults);
    EXPECT_EQ(commandHotkey().binding, lone(61));
    EXPECT_EQ(lastLogLine(), "shortcut refused: unavailable command binding ⌃⌥⌘K");
    EXPECT_EQ(stored(HotkeyStore::commandKey), moved) << "what is stored stays";
    // Control, Option and key 49 is the chord refused as the next input source under the standard
    // preferences; here it has been freed.
    EXPECT_EQ(polishHotkey().binding, key(49, control | option));
}

// A stored shortcut stands only where some key sends its code: every code of the keyboard's keys
// (among them every key the labels name) reads as stored, each code no key sends gives way to the
// default, and what was stored stays.
TEST_F(HotkeyStoreTest, AStoredKeyCodeStandsOnlyWhereAKeySendsIt) {
    struct Shortcut {
        std::string_view key;
        HotkeyDef (*cached)();
        B fallback;
    };
    const Shortcut shortcuts[] = {
        {HotkeyStore::dictationKey, dictationHotkey, lone(54)},
        {HotkeyStore::commandKey, commandHotkey, lone(61)},
        {HotkeyStore::polishKey, polishHotkey, lone(60)},
    };
    // No table holds a chord of Control, Option and Shift: the key code alone decides.
    constexpr std::uint64_t freeModifiers = control | option | shift;
    const std::vector<std::uint16_t>& sent = platform::layouts::keyCodes();
    // Asserted because `back` is read next, and an empty table would also let the loops below pass
    // without testing a key.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 126) << "↑ sends the largest";
    // Goes past the largest code in the table on purpose. A name starting with "#" marks a code
    // the labels do not know; any other name must belong to a key that sends its code.
    for (std::int64_t code = 0; code < 256; ++code) {
        if (!key(code, command).keyName().starts_with("#")) {
            EXPECT_TRUE(platform::layouts::sendsKeyCode(code)) << "a key the labels name: " << code;
        }
    }
    // One above the largest, far past it, the largest of 16 bits, negative, the gaps between the
    // keys, a modifier key (it sends no key-down) and Q's code past 16 bits.
    const std::int64_t neverSent[] = {
        std::int64_t{sent.back()} + 1, 300, 0xFFFF, -1, 52, 66, 108, 112, 55, 0x10000 + 12};
    for (const Shortcut& shortcut : shortcuts) {
        for (std::int64_t code : sent) {
            SCOPED_TRACE(std::string(shortcut.key) + ": key code " + std::to_string(code));
            platform.shared<HotkeyStore>() = {};
            ShortcutStore::write(key(code, freeModifiers), shortcut.key, defaults);
            // The fallbacks are lone modifiers, so a kept key chord cannot be confused with one.
            EXPECT_EQ(shortcut.cached().binding, key(code, freeModifiers));
            ASSERT_TRUE(defaults.remove(shortcut.key));
        }
        for (std::int64_t code : neverSent) {
            SCOPED_TRACE(std::string(shortcut.key) + ": key code " + std::to_string(code));
            platform.shared<HotkeyStore>() = {};
            ShortcutStore::write(key(code, freeModifiers), shortcut.key, defaults);
            EXPECT_EQ(shortcut.cached().binding, shortcut.fallback);
            EXPECT_EQ(stored(shortcut.key), key(code, freeModifiers)) << "what is stored stays";
            ASSERT_TRUE(defaults.remove(shortcut.key));
        }
    }
}

TEST_F(HotkeyStoreTest, AKeyDictationShortcutLeavesTheLegacyKeyAsItWas) {
    // Code 62 is not accepted for dictation, and the default 54 is what ends up under the legacy
    // key.
    setDictationHotkeyCode(62);
    EXPECT_EQ(dictationHotkey().binding, lone(54));
    EXPECT_EQ(defaults.integer(HotkeyStore::dictationCodeKey), 54);
    // F5 may stand for dictation without a modifier, unlike the bare D refused above. It is no
    // lone modifier, so the legacy integer keeps 54.
    storeDictationHotkey(B::make(96, 0, B::Kind::key, std::nullopt));
    EXPECT_EQ(dictationHotkey().displayName(), "F5");
    EXPECT_EQ(defaults.integer(HotkeyStore::dictationCodeKey), 54);

    // The caches see other writes only at the next store.
    ShortcutStore::write(lone(55), HotkeyStore::dictationKey, defaults);
    // The cache still says F5, while the uncached reader already sees the 55 written behind its
    // back.
    EXPECT_EQ(dictationHotkey().displayName(), "F5");
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(55));
}

TEST_F(HotkeyStoreTest, SwitchingTheCommandShortcutOffAndOn) {
    const B chord = B::make(2, control | option, B::Kind::key, "d");
    storeCommandHotkey(chord);
    setCommandHotkeyEnabled(false);
    EXPECT_EQ(commandHotkey().binding, std::nullopt);
    // Off is -1 under the legacy key, and the key code 2 is remembered apart. That code alone
    // could not bring back Control and Option, so the candidate must come from the remembered
    // binding.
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
    // 54 is free because dictation has just moved from it to 61.
    EXPECT_EQ(commandHotkeyReenableCandidate(), lone(54));
    storePolishHotkey(lone(54));
    // With 61 held by dictation and 54 by polish, 60 is left, which polish gave up by moving.
    EXPECT_EQ(commandHotkeyReenableCandidate(), lone(60)) << "skips the dictation and the polish keys";

    // Switching on stores the candidate, so the shortcut stays on 60 from here instead of being
    // worked out again.
    setCommandHotkeyEnabled(true);
    EXPECT_EQ(commandHotkey().binding, lone(60));
    EXPECT_EQ(stored(HotkeyStore::commandKey), lone(60));
}
