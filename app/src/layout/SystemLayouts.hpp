#pragma once

#include "layout/KLayout.hpp"
#include "platform/desktop/InputSource.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The system's keyboard layouts: the 49 character keys, what one key press gives at a modifier
// level (dead keys included), the installed sources, their display names and their key maps. Key
// maps are read from the system once per source ID and process; every failure answers none
// quietly.
namespace SystemLayouts {

struct KeyPosition {
    std::string_view label; // the character the key carries on a U.S. keyboard
    std::uint16_t keyCode;
};

// In keyboard row order: number row, upper, middle and lower letter rows, space and §.
inline constexpr std::array<KeyPosition, 49> keys{{
    {"`", 50}, {"1", 18}, {"2", 19}, {"3", 20}, {"4", 21}, {"5", 23}, {"6", 22}, {"7", 26},  {"8", 28},
    {"9", 25}, {"0", 29}, {"-", 27}, {"=", 24}, {"q", 12}, {"w", 13}, {"e", 14}, {"r", 15},  {"t", 17},
    {"y", 16}, {"u", 32}, {"i", 34}, {"o", 31}, {"p", 35}, {"[", 33}, {"]", 30}, {"\\", 42}, {"a", 0},
    {"s", 1},  {"d", 2},  {"f", 3},  {"g", 5},  {"h", 4},  {"j", 38}, {"k", 40}, {"l", 37},  {";", 41},
    {"'", 39}, {"z", 6},  {"x", 7},  {"c", 8},  {"v", 9},  {"b", 11}, {"n", 45}, {"m", 46},  {",", 43},
    {".", 47}, {"/", 44}, {" ", 49}, {"§", 10},
}};

enum class Level { base, shift, option, optionShift };
inline constexpr std::array<Level, 4> allLevels{Level::base, Level::shift, Level::option, Level::optionShift};
std::string_view rawValue(Level level);
std::optional<Level> level(std::string_view rawValue);
// The modifier state handed to the translator: Shift is 2, Option 8.
std::uint32_t modifierState(Level level);

// A source's Unicode key layout data.
using LayoutData = std::shared_ptr<const platform::KeyLayout>;

// Among all installed sources, enabled or not.
std::optional<platform::InputSource> inputSource(std::string_view id);
bool isKeyboardLayout(const platform::InputSource& source);
LayoutData keyLayoutData(std::string_view id);
// The person-facing name: the English layout name of the ID's last component, else the ID.
std::string displayName(std::string_view id);

// One key press with no dead key waiting; none when it gives no text (a dead key gives none).
std::optional<std::string> translate(std::uint16_t keyCode, Level level, const platform::KeyLayout& data);
// What a dead key gives when followed by the space bar; none for other keys.
std::optional<std::string> deadKeySpacing(std::uint16_t keyCode, bool shift, const platform::KeyLayout& data);
// `translate`, falling back to the dead-key spacing at the base and Shift levels.
std::optional<std::string> output(std::uint16_t keyCode, Level level, const platform::KeyLayout& data);
bool isDeadKey(std::uint16_t keyCode, bool shift, const platform::KeyLayout& data);
// The text a dead key followed by another key produces.
std::optional<std::string> compose(std::uint16_t deadKeyCode, bool deadShift, std::uint16_t keyCode,
                                   bool shift, const platform::KeyLayout& data);

// The cached key map of a source: read once per ID; a failed read stays failed. The language of a
// cached map is the one given on its first read.
std::shared_ptr<const KLayout> keyMap(std::string_view id, std::string_view language);
// A fresh read without the cache.
std::optional<KLayout> readKeyMap(std::string_view id, std::string_view language);

} // namespace SystemLayouts
} // namespace marlet
