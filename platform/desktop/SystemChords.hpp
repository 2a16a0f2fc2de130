#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace marlet::platform {

// The chords the system takes whatever application is in front, and what it does for each: the one
// table the stand-in's window server answers key-downs from (after the taps, before any
// application), and so the one a shortcut recorder refuses. The input-source switches are the
// person's, as the preferences set them (InputSourceChords); the others are the system's own, every
// chord its Keyboard Shortcuts preferences list as on by default, with those of the login window
// (force quit, lock, log out) and the diagnosis chord. The system keeps them by key code, so they
// stand on the same keys whatever the layout types there. Of what they do, the stand-in carries out
// the input-source switch and records the others: the key reaches no application, the frontmost
// one's menus included, while the global monitors of applications see it go by to the system. The
// applications' own menu commands (Quit, Hide, Close) and the Services list's key equivalents, which
// the menus answer by character, are theirs: StandardMenus.
namespace SystemChords {

// Where the person finds a chord: the lists of the Keyboard Shortcuts preferences, and the few the
// system keeps outside them.
enum class Group {
    inputSources,
    appSwitcher, // the Dock's: ⌘Tab
    keyboard,    // keyboard navigation: the focus keys and ⌘`
    spotlight,
    missionControl,
    display,
    launchpadAndDock,
    screenshots,
    accessibility,
    appShortcuts, // the Help menu's search, in every application
    forceQuit,
    lockAndLogOut,
    diagnostics,
};

enum class Action {
    previousInputSource,
    nextInputSource,
    nextApplication,
    previousApplication,
    nextWindow,
    previousWindow,
    spotlight,
    finderSearch,
    spaceLeft,
    spaceRight,
    missionControl,
    applicationWindows,
    showDesktop,
    screenPicture,
    screenPictureToClipboard,
    areaPicture,
    areaPictureToClipboard,
    screenshotOptions,
    touchBarPicture,
    touchBarPictureToClipboard,
    forceQuit,
    forceQuitFrontmost, // held: quits the frontmost application at once
    lockScreen,
    logOut,
    logOutNow,
    systemDiagnosis,
    brightnessDown,
    brightnessUp,
    dockHiding,
    dockFocus,
    menuBarFocus,
    statusMenusFocus,
    keyboardAccess,
    keyboardAccessMode,
    windowFocus,
    previousWindowFocus,
    toolbarFocus,
    panelFocus,
    previousPanelFocus,
    voiceOver,
    accessibilityControls,
    zoom,
    zoomIn,
    zoomOut,
    imageSmoothing,
    invertColours,
    lessContrast,
    moreContrast,
    showHelpMenu,
};

struct Chord {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0; // exactly these of Shift, Control, Option and Command
    Action action = Action::spotlight;
};

Group group(Action action);

// Every chord the system takes now: the input-source switches as the preferences set them (read
// again at every call), before the standard ones.
std::vector<Chord> all();
// What the system does for a key-down with these flags, if it takes it: Fn, Caps Lock and the
// device bits take no part.
std::optional<Action> answer(std::uint16_t keyCode, std::uint64_t flags);
bool answers(std::uint16_t keyCode, std::uint64_t flags);

} // namespace SystemChords
} // namespace marlet::platform
