#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace marlet::platform {

class ChordKeys;

// The standard menus every stand-in application carries, by the key equivalents they answer: the
// application menu (Settings, Hide, Hide Others, Quit, the services on by default), File, Edit,
// Format, View, Window and Help. A
// key equivalent is a character: it answers the key that types it on the person's layout, as
// ChordKeys reads chords (ChordKeys::answers). The Edit menu's text
// commands and the document's Save, which the focused field carries out, are the field's
// (TextKeyCommand), so that one table answers each chord.
namespace StandardMenus {

enum class Menu { application, file, edit, format, view, window, help };

struct Item {
    Menu menu = Menu::application;
    std::string_view title;
    std::string_view character; // lower-case for a letter
    std::uint64_t modifiers = 0;
};

std::span<const Item> items();
// The item a key-down with these flags chooses, read with these keys; none when no item answers.
const Item* answer(std::uint16_t keyCode, std::uint64_t flags, const ChordKeys& keys);

} // namespace StandardMenus
} // namespace marlet::platform
