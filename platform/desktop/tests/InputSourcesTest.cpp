/*
 * Selects, enables and disables keyboard input sources and checks the current source, the enabled
 * list and the notifications that follow. Announcements are delivered on the main queue, so they
 * are compared after the clock has run. The last test goes the other way round: it writes shortcut
 * preferences, taps a chord and sees whether the selection moved or the key reached the
 * application.
 */
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/SymbolicHotKeys.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

class InputSourcesTest : public testing::DesktopTest {
protected:
    InputSources& sources = desktop.inputSources();
    std::vector<std::string> notes; // main thread
    // Initialising the tokens already calls observe(), which uses sources and hands out a callback
    // writing to notes, so both must be declared above them.
    NotificationCenter::Token selected = observe(InputSources::selectedSourceChanged);
    NotificationCenter::Token enabled = observe(InputSources::enabledSourcesChanged);

    NotificationCenter::Token observe(std::string_view name) {
        return sources.notificationCenter().observe(
            std::string(name),
            [this](const Notification& n) { notes.push_back(n.name.substr(n.name.rfind("Notify") + 6)); },
            nullptr, &DispatchQueue::main());
    }
};

// Keeps the order of the list, so the comparisons check positions as well as members.
std::vector<std::string> ids(const std::vector<InputSource>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) {
        out.push_back(s.id);
    }
    return out;
}

TEST_F(InputSourcesTest, ADelayedSelectionArrivesAndIsAnnouncedAfterTheDelay) {
    auto editor = launchTextEditor();
    sources.setArrivalDelay(0.3);
    ASSERT_EQ(sources.select(InputSources::russianID), InputSources::noError);
    // Typed while the selection is still on its way, so the key gives the U.S. "z"; the same key
    // gives "я" once Russian has arrived.
    typeKeys("z");
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::usID);
    clock.advance(0.29);
    EXPECT_TRUE(notes.empty());
    clock.advance(0.01);
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::russianID);
    EXPECT_EQ(notes, (std::vector<std::string>{"SelectedKeyboardInputSourceChanged"}));
    EXPECT_EQ(sources.selectedInPreferences(),
              (std::vector<InputSources::PreferenceEntry>{{"Keyboard Layout", "Russian"}}));
    typeKeys("z");
    EXPECT_EQ(editor->fieldValue(), "zя");

    // A second selection while the first is on its way wins; the first never arrives.
    ASSERT_EQ(sources.select(InputSources::usID), InputSources::noError);
    clock.advance(0.1);
    ASSERT_EQ(sources.select(InputSources::russianID), InputSources::noError);
    // Long enough for both pending selections to have fallen due. Russian was current all along,
    // so no second announcement is added.
    clock.advance(1.0);
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::russianID);
    EXPECT_EQ(notes.size(), 1u);
}

TEST_F(InputSourcesTest, SelectionsOfUnknownDisabledOrRefusedSourcesChangeNothing) {
    EXPECT_EQ(sources.select("com.apple.keylayout.Nope"), InputSources::paramError);
    EXPECT_EQ(sources.select(InputSources::abcID), InputSources::paramError); // installed, not enabled
    // The scripted status is handed back unchanged by select(), even for a source that could
    // otherwise be selected.
    sources.refuseSelections(-25);
    EXPECT_EQ(sources.select(InputSources::russianID), -25);
    clock.runUntilIdle();
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::usID);
    EXPECT_TRUE(notes.empty());
    // Attempts are recorded whether or not they succeed: two with a parameter error and one
    // refused.
    EXPECT_EQ(sources.selections().size(), 3u);
}

TEST_F(InputSourcesTest, EnablingChangesTheListAndIsAnnounced) {
    EXPECT_EQ(ids(sources.list(false)),
              (std::vector<std::string>{"com.apple.keylayout.US", "com.apple.keylayout.Russian"}));
    EXPECT_EQ(ids(sources.list(true)).size(), 12u);
    EXPECT_EQ(sources.enable(InputSources::abcID), InputSources::noError);
    EXPECT_EQ(sources.disable(InputSources::russianID), InputSources::noError);
    clock.runUntilIdle();
    // A newly enabled source goes to the end, so ABC follows U.S. once Russian has been taken out.
    EXPECT_EQ(ids(sources.list(false)),
              (std::vector<std::string>{"com.apple.keylayout.US", "com.apple.keylayout.ABC"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"EnabledKeyboardInputSourcesChanged",
                                               "EnabledKeyboardInputSourcesChanged"}));
    // ABC is a source of its own but types with the U.S. layout table.
    EXPECT_EQ(sources.source(InputSources::abcID)->layout->source(), "us(mac)");
}

// The window server carries out the system's switch chords once the taps let the key through:
// Control-Space the previous source, Control-Option-Space the next, as the preferences define
// them, and the chord reaches no application, the frontmost one (this process) neither.
TEST_F(InputSourcesTest, TheSwitchChordsMoveTheSelectionRoundTheEnabledSources) {
    // Has to exist before any preferences are written, so that they land in a temporary home
    // directory.
    testing::TempHome home;
    desktop.application().activate();
    // Makes the enabled order U.S., Russian, Greek. Starting from U.S., "previous" wraps round to
    // Greek and "next" is Russian, so the two directions cannot be confused.
    sources.enable(InputSources::greekID);
    int delivered = 0;
    const auto monitor = desktop.application().addLocalMonitor(
        eventMaskBit(EventType::keyDown), [&](const Event& event) -> std::optional<Event> {
            ++delivered;
            return event;
        });
    const std::uint64_t control = EventFlags::control;
    const std::uint64_t controlOption = EventFlags::control | EventFlags::option;
    const std::uint64_t controlShift = EventFlags::control | EventFlags::shift;
    auto entry = testing::symbolicHotKey;
    struct Case {
        std::string_view name;
        // With no value the preferences file is absent; an empty dictionary stores a shortcut
        // table that has no entries. Both fall back to the default chords.
        std::optional<Defaults::Dictionary> stored;
        std::uint64_t modifiers;
        std::string_view selected;
    };
    const Case cases[] = {
        {"no preferences: Control-Space", std::nullopt, control, InputSources::greekID},
        {"no preferences: Control-Option-Space", std::nullopt, controlOption, InputSources::russianID},
        {"no preferences: Control-Shift-Space", std::nullopt, controlShift, InputSources::usID},
        {"no table: the defaults", Defaults::Dictionary{}, control, InputSources::greekID},
        {"previous turned off", Defaults::Dictionary{{"60", entry(false, 49, 0x40000)}}, control,
         InputSources::usID},
        {"next moved to Control-Shift-Space", Defaults::Dictionary{{"61", entry(true, 49, 0x60000)}},
         controlShift, InputSources::russianID},
        {"a chord without a key", Defaults::Dictionary{{"60", entry(true, 65535, 0x40000)}}, control,
         InputSources::usID},
    };
    for (const Case& c : cases) {
        // Starting each case from U.S. makes "still U.S." mean that the chord was not taken as a
        // switch.
        sources.select(InputSources::usID);
        clock.runUntilIdle();
        auto written = Defaults::suite("com.apple.symbolichotkeys");
        ASSERT_TRUE(written.has_value());
        Defaults::Dictionary preferences;
        if (c.stored) {
            preferences.insert_or_assign("AppleSymbolicHotKeys", *c.stored);
        }
        ASSERT_TRUE(written->setPersistentDomain("com.apple.symbolichotkeys", preferences).has_value());
        // The call above has written the domain even though it is empty, so the file is deleted to
        // get the case without preferences.
        if (!c.stored) {
            std::filesystem::remove(home.path() / "Library/Preferences/com.apple.symbolichotkeys.json");
        }
        delivered = 0;
        desktop.inputEvents().tapKey(KeyCode::space, c.modifiers);
        clock.runUntilIdle();
        EXPECT_EQ(sources.currentKeyboardSource().id, c.selected) << c.name;
        // A chord that switches is used up and delivers no key-down. One that matches nothing
        // leaves U.S. selected and arrives here once, as Control-Shift-Space does without
        // preferences.
        EXPECT_EQ(delivered, c.selected == InputSources::usID ? 1 : 0) << c.name << ": key-downs delivered";
    }
    // The monitor's callback refers to the local counter, so it must be gone before the test
    // returns.
    desktop.application().removeLocalMonitor(monitor);
}

} // namespace
} // namespace marlet::platform
