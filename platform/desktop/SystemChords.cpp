/*
 * Decides which key presses the system takes for itself and what each one means. Two sources are
 * consulted in a fixed order: the input-source switches, read afresh from InputSourceChords on
 * each use, and then a constant table of standard chords. A lookup reduces the event's flags to
 * four modifiers and needs an exact match of key code and modifiers. The full listing joins the
 * same two sources in the same order, so its first entry for a chord agrees with what a lookup
 * answers.
 */
#include "platform/desktop/SystemChords.hpp"

#include "platform/desktop/InputSourceChords.hpp"
#include "platform/desktop/KeyCodes.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace marlet::platform::SystemChords {
namespace {

// The modifiers that count in a comparison. Other flag bits are dropped before matching; without
// that, Command-Tab pressed with Caps Lock on would equal no row, since rows are compared for
// equality and not for containing the right bits.
constexpr std::uint64_t systemChordModifiers =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;

// The system's own chords by key code: every one the Keyboard Shortcuts preferences list as on by
// default (Launchpad & Dock, Display, Mission Control, Keyboard, Screenshots, Spotlight,
// Accessibility and the App Shortcuts' Help menu search), the application switcher, the login
// window's force quit, lock and log out, and the diagnosis chord. The arrows with Control are the
// spaces' and Mission Control's, F11 shows the desktop, F14 and F15 set the display's brightness.
std::span<const Chord> standard() {
    namespace Key = KeyCode;
    // For rows that want the bare key: F11 matches only while none of the four modifiers is held,
    // so Control-F11 finds no row here.
    constexpr std::uint64_t none = 0;
    constexpr std::uint64_t S = EventFlags::shift;
    constexpr std::uint64_t C = EventFlags::control;
    constexpr std::uint64_t O = EventFlags::option;
    constexpr std::uint64_t M = EventFlags::command;

    // Each pair of key code and modifiers occurs once, so the order of rows does not affect a
    // lookup. Keep pairs unique when adding a row, because only the first match is ever returned.
    // Rows differing by one modifier are separate chords: Q with Command and Shift logs out, and
    // with Option added it is logOutNow.
    static constexpr std::array chords{
        Chord{Key::tab, M, Action::nextApplication},
        Chord{Key::tab, M | S, Action::previousApplication},
        Chord{Key::grave, M, Action::nextWindow},
        Chord{Key::grave, M | S, Action::previousWindow},
        Chord{Key::space, M, Action::spotlight},
        Chord{Key::space, M | O, Action::finderSearch},
        Chord{Key::leftArrow, C, Action::spaceLeft},
        Chord{Key::rightArrow, C, Action::spaceRight},
        Chord{Key::upArrow, C, Action::missionControl},
        Chord{Key::downArrow, C, Action::applicationWindows},
        Chord{Key::f11, none, Action::showDesktop},
        Chord{Key::f14, none, Action::brightnessDown},
        Chord{Key::f15, none, Action::brightnessUp},
        Chord{Key::three, M | S, Action::screenPicture},
        Chord{Key::three, C | M | S, Action::screenPictureToClipboard},
        Chord{Key::four, M | S, Action::areaPicture},
        Chord{Key::four, C | M | S, Action::areaPictureToClipboard},
        Chord{Key::five, M | S, Action::screenshotOptions},
        Chord{Key::six, M | S, Action::touchBarPicture},
        Chord{Key::six, C | M | S, Action::touchBarPictureToClipboard},
        Chord{Key::escape, M | O, Action::forceQuit},
        Chord{Key::escape, M | O | S, Action::forceQuitFrontmost},
        Chord{Key::q, C | M, Action::lockScreen},
        Chord{Key::q, M | S, Action::logOut},
        Chord{Key::q, M | O | S, Action::logOutNow},
        Chord{Key::period, C | O | M | S, Action::systemDiagnosis},
        Chord{Key::d, M | O, Action::dockHiding},
        Chord{Key::f3, C, Action::dockFocus},
        Chord{Key::f2, C, Action::menuBarFocus},
        Chord{Key::f8, C, Action::statusMenusFocus},
        Chord{Key::f1, C, Action::keyboardAccess},
        Chord{Key::f7, C, Action::keyboardAccessMode},
        Chord{Key::f4, C, Action::windowFocus},
        Chord{Key::f4, C | S, Action::previousWindowFocus},
        Chord{Key::f5, C, Action::toolbarFocus},
        Chord{Key::f6, C, Action::panelFocus},
        Chord{Key::f6, C | S, Action::previousPanelFocus},
        Chord{Key::f5, M, Action::voiceOver},
        Chord{Key::f5, M | O, Action::accessibilityControls},
        Chord{Key::eight, M | O, Action::zoom},
        Chord{Key::equal, M | O, Action::zoomIn},
        Chord{Key::minus, M | O, Action::zoomOut},
        Chord{Key::backslash, M | O, Action::imageSmoothing},
        Chord{Key::eight, C | M | O, Action::invertColours},
        Chord{Key::comma, C | M | O, Action::lessContrast},
        Chord{Key::period, C | M | O, Action::moreContrast},
        Chord{Key::slash, M | S, Action::showHelpMenu},
    };
    // The array is static, so the span outlives the call; all relies on this when it takes begin
    // and end from two separate calls.
    return chords;
}

// Translates the step of a switch chord into this namespace's own action; whatever is not previous
// counts as next.
Action switchAction(InputSourceChords::Step step) {
    return step == InputSourceChords::Step::previous ? Action::previousInputSource : Action::nextInputSource;
}

} // namespace

// Sorts an action into the preferences list where the person finds it. The switch has no default
// label, so a compiler that warns about unhandled enumerators can point out a new Action here; one
// left out would end up in the keyboard group.
Group group(Action action) {
    switch (action) {
    case Action::previousInputSource:
    case Action::nextInputSource:
        return Group::inputSources;
    case Action::nextApplication:
    case Action::previousApplication:
        return Group::appSwitcher;
    case Action::spotlight:
    case Action::finderSearch:
        return Group::spotlight;
    case Action::spaceLeft:
    case Action::spaceRight:
    case Action::missionControl:
    case Action::applicationWindows:
    case Action::showDesktop:
        return Group::missionControl;
    case Action::brightnessDown:
    case Action::brightnessUp:
        return Group::display;
    case Action::screenPicture:
    case Action::screenPictureToClipboard:
    case Action::areaPicture:
    case Action::areaPictureToClipboard:
    case Action::screenshotOptions:
    case Action::touchBarPicture:
    case Action::touchBarPictureToClipboard:
        return Group::screenshots;
    case Action::forceQuit:
    case Action::forceQuitFrontmost:
        return Group::forceQuit;
    case Action::lockScreen:
    case Action::logOut:
    case Action::logOutNow:
        return Group::lockAndLogOut;
    case Action::systemDiagnosis:
        return Group::diagnostics;
    case Action::dockHiding:
        return Group::launchpadAndDock;
    case Action::voiceOver:
    case Action::accessibilityControls:
    case Action::zoom:
    case Action::zoomIn:
    case Action::zoomOut:
    case Action::imageSmoothing:
    case Action::invertColours:
    case Action::lessContrast:
    case Action::moreContrast:
        return Group::accessibility;
    case Action::showHelpMenu:
        return Group::appShortcuts;
    // These leave the switch and take the keyboard group from the return after it, which also
    // gives the function a result for a value outside the enumeration.
    case Action::nextWindow:
    case Action::previousWindow:
    case Action::dockFocus:
    case Action::menuBarFocus:
    case Action::statusMenusFocus:
    case Action::keyboardAccess:
    case Action::keyboardAccessMode:
    case Action::windowFocus:
    case Action::previousWindowFocus:
    case Action::toolbarFocus:
    case Action::panelFocus:
    case Action::previousPanelFocus:
        break;
    }
    return Group::keyboard;
}

// The result is a fresh copy, so it does not follow later changes of the preferences. A chord can
// appear twice: if the person puts an input-source switch on Command-Space, that entry comes first
// and the spotlight row still follows.
std::vector<Chord> all() {
    std::vector<Chord> chords;
    for (const InputSourceChords::Chord& chord : InputSourceChords::current()) {
        chords.push_back({chord.keyCode, chord.modifiers, switchAction(chord.step)});
    }
    chords.insert(chords.end(), standard().begin(), standard().end());
    return chords;
}

std::optional<Action> answer(std::uint16_t keyCode, std::uint64_t flags) {
    // Command-Q, for example, leaves only Command here, and no standard row has Q with Command
    // alone; unless a switch chord uses it, the answer is empty and the key stays free for the
    // menus' Quit.
    const std::uint64_t modifiers = flags & systemChordModifiers;
    // The parameter is generic because the same test runs over two chord types, the one from
    // InputSourceChords and the one of this namespace.
    auto matches = [&](const auto& chord) {
        return chord.keyCode == keyCode && chord.modifiers == modifiers;
    };
    // The preferences are read only for a key with a modifier: a switch chord always has one.
    if (modifiers != 0) {
        // The list is held in a local so that the iterator found in it stays valid while its step
        // is read.
        const std::vector<InputSourceChords::Chord> switches = InputSourceChords::current();
        // The person's switches are tried before the table, so a switch set to Command-Space hides
        // spotlight.
        if (auto found = std::ranges::find_if(switches, matches); found != switches.end()) {
            return switchAction(found->step);
        }
    }
    const auto table = standard();
    auto found = std::ranges::find_if(table, matches);
    return found == table.end() ? std::nullopt : std::optional(found->action);
}

// Goes through the full lookup, so it gives the same verdict as answer and also reads the switch
// chords when a modifier is held.
bool answers(std::uint16_t keyCode, std::uint64_t flags) {
    return answer(keyCode, flags).has_value();
}

} // namespace marlet::platform::SystemChords
