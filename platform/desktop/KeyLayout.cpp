/*
 * Turns key presses into text through a layout table, and characters back into strokes. The
 * constructor indexes the rows by key code for translate, while strokeFor searches the table
 * itself. The waiting dead key lives in the caller's integer, not in the object, so one layout can
 * serve several independent inputs. The table is held by reference and must outlive the layout.
 */
#include "platform/desktop/KeyLayout.hpp"

#include <utility>

namespace marlet::platform {
namespace {

// Keys that give the same control text on every layout: Return, Tab, Delete, Escape, keypad Enter,
// Forward Delete, the arrows, Home, End, Page Up and Down, Help, and the keypad's digits and operators.
constexpr std::pair<std::uint16_t, std::string_view> functionKeys[] = {
    {36, "\r"},    {48, "\t"},    {51, "\x08"},  {53, "\x1b"},  {76, "\x03"},  {117, "\x7f"}, {123, "\x1c"},
    {124, "\x1d"}, {125, "\x1f"}, {126, "\x1e"}, {115, "\x01"}, {119, "\x04"}, {116, "\x0b"}, {121, "\x0c"},
    {114, "\x05"}, {65, "."},     {67, "*"},     {69, "+"},     {75, "/"},     {78, "-"},     {81, "="},
    {82, "0"},     {83, "1"},     {84, "2"},     {85, "3"},     {86, "4"},     {87, "5"},     {88, "6"},
    {89, "7"},     {91, "8"},     {92, "9"},
};

constexpr std::uint16_t spaceKey = 49;

} // namespace

KeyLayout::KeyLayout(const KeyLayoutTable& table) : table_(table) {
    for (const KeyTableRow& row : table_.rows) {
        // Codes of 128 and above have no slot and are skipped; of two rows with one code, the
        // later wins.
        if (row.keyCode < rows_.size()) {
            rows_[row.keyCode] = &row;
        }
    }
}

const KeyTableRow* KeyLayout::row(std::uint16_t keyCode) const {
    return keyCode < rows_.size() ? rows_[keyCode] : nullptr;
}

std::string KeyLayout::translate(std::uint16_t keyCode, std::uint32_t modifierState,
                                 std::uint32_t& deadKeyState) const {
    const DeadKeyTable* waiting = nullptr;
    // The state is the dead key's index plus one: 3 picks deadKeys[2]. A value beyond the table
    // counts as nothing waiting.
    if (deadKeyState > 0 && deadKeyState <= table_.deadKeys.size()) {
        waiting = &table_.deadKeys[deadKeyState - 1];
    }
    const KeyTableRow* key = row(keyCode);
    // The layout's own row goes first; the shared keys serve only codes it lacks. A waiting dead
    // key is flushed ahead of the text, and an unknown key leaves it waiting.
    if (!key) {
        for (auto [code, text] : functionKeys) {
            if (code == keyCode) {
                deadKeyState = 0;
                return waiting ? std::string(waiting->terminator) + std::string(text) : std::string(text);
            }
        }
        return "";
    }
    bool shift = (modifierState & shiftState) != 0;
    if ((modifierState & capsLockState) != 0 && key->capsLockShifts) {
        shift = true;
    }
    // Command chords read the keys without Option, as the system's command key map does.
    bool option = (modifierState & optionState) != 0 && (modifierState & commandState) == 0;
    // Levels are 0 plain, 1 Shift, 2 Option and 3 both, the order strokeFor decodes.
    const KeyLevelOutput& out = key->levels[(option ? 2 : 0) + (shift ? 1 : 0)];
    if (out.deadKey >= 0) {
        std::string text;
        if (waiting) {
            text = std::string(waiting->terminator);
            // The same dead key twice types its terminator and ends the wait. With state 1,
            // pressing the dead key of index 1 types the first one's terminator and leaves state
            // 2.
            bool same = waiting == &table_.deadKeys[out.deadKey];
            deadKeyState = same ? 0 : static_cast<std::uint32_t>(out.deadKey + 1);
            return text;
        }
        deadKeyState = static_cast<std::uint32_t>(out.deadKey + 1);
        return text;
    }
    if (!waiting) {
        return std::string(out.text);
    }
    deadKeyState = 0;
    if (keyCode == spaceKey) {
        return std::string(waiting->terminator);
    }
    for (const DeadKeyComposition& composition : waiting->compositions) {
        if (composition.next == out.text) {
            return std::string(composition.composed);
        }
    }
    // Without a composition nothing is lost: the terminator and the key's own text both come out.
    return std::string(waiting->terminator) + std::string(out.text);
}

std::optional<KeyLayout::Stroke> KeyLayout::strokeFor(std::string_view character) const {
    // Levels form the outer loop, so a plain key anywhere in the table beats a shifted one.
    for (int level = 0; level < 4; ++level) {
        for (const KeyTableRow& row : table_.rows) {
            const KeyLevelOutput& out = row.levels[level];
            if (out.deadKey < 0 && out.text == character) {
                return Stroke{row.keyCode, (level & 1) != 0, level >= 2};
            }
        }
    }
    for (auto [code, text] : functionKeys) {
        if (text == character) {
            return Stroke{code, false, false};
        }
    }
    return std::nullopt;
}

} // namespace marlet::platform
