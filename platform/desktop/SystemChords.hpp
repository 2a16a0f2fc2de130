#pragma once

#include <cstdint>
#include <span>

namespace marlet::platform {

// The chords the Mac's system answers whatever application is in front: the application switcher
// both ways, the next and previous window, Spotlight and the Finder's search, the previous input
// source and the Character Viewer, the screenshots, Force Quit, the lock screen, and quitting,
// closing, hiding and minimising through every application's menus. Of these the stand-in's window
// server carries out only the input-source switch, as the person's preferences say
// (InputSourceChords); the others reach the frontmost application, so a shortcut recorder that
// listens hears them and refuses them.
namespace SystemChords {

struct Chord {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0; // exactly these of Shift, Control, Option and Command
};

std::span<const Chord> all();
// Whether the system answers a key with these flags: Fn, Caps Lock and the device bits take no part,
// as for the window server.
bool answers(std::uint16_t keyCode, std::uint64_t flags);

} // namespace SystemChords
} // namespace marlet::platform
