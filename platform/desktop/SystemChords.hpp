#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace marlet::platform {

// The chords the system takes whatever application is in front, and what it does for each: the one
// table the stand-in's window server answers key-downs from (after the taps, before any
// application), and so the one a shortcut recorder refuses. The input-source switches are the
// person's, as the preferences set them (InputSourceChords); the others are the system's standard
// shortcuts. Of what they do, the stand-in carries out the input-source switch and records the
// others: the key reaches no application, the frontmost one's menus included, while the global
// monitors of applications see it go by to the system.
namespace SystemChords {

enum class Action {
    previousInputSource,
    nextInputSource,
    nextApplication,
    previousApplication,
    nextWindow,
    previousWindow,
    spotlight,
    finderSearch,
    characterViewer,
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
    forceQuit,
    lockScreen,
    dockHiding,
    dockFocus,
    menuBarFocus,
    keyboardAccess,
    keyboardAccessMode,
    windowFocus,
    previousWindowFocus,
    toolbarFocus,
    panelFocus,
    previousPanelFocus,
    voiceOver,
    zoom,
    zoomIn,
    zoomOut,
    invertColours,
    lessContrast,
    moreContrast,
    // Every application's own menu commands, which the system's standard menus carry out.
    quit,
    closeWindow,
    hide,
    hideOthers,
    minimise,
    settings,
    fullScreen,
};

struct Chord {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0; // exactly these of Shift, Control, Option and Command
    Action action = Action::quit;
};

// Every chord the system takes now: the input-source switches as the preferences set them (read
// again at every call), before the standard ones.
std::vector<Chord> all();
// What the system does for a key-down with these flags, if it takes it: Fn, Caps Lock and the
// device bits take no part.
std::optional<Action> answer(std::uint16_t keyCode, std::uint64_t flags);
bool answers(std::uint16_t keyCode, std::uint64_t flags);

} // namespace SystemChords
} // namespace marlet::platform
