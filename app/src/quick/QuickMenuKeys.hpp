#pragma once

#include "quick/QuickPanelState.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet {

// The quick menu's keys: with Command a letter opens a flyout, a digit picks a row, V inserts the
// last item, comma opens the settings; Escape alone closes the menu. A key whose key-down ran a
// command is held, and its key-up swallowed, until the key is let go. Any thread.
class QuickMenuKeyboard {
public:
    struct Command {
        enum class Kind { open, row, insertLast, settings, close };
        Kind kind;
        QuickPanelState::FlyoutKind flyout = QuickPanelState::FlyoutKind::history; // for `open`
        int row = 0;                                                               // 1 to 9, for `row`
        bool operator==(const Command&) const = default;
    };
    struct Decision {
        enum class Kind { run, pass, consume };
        Kind kind;
        std::optional<Command> command; // for `run`
        bool operator==(const Decision&) const = default;
    };
    struct Flags {
        bool active = false;
        bool commandHeld = false;
        bool passThrough = false;
        bool textEditing = false; // the standard paste, copy and select-all keys go to the text
        bool keyUp = false;
        bool synthetic = false; // posted by the app itself
    };

    // The command of a key: a letter's or the comma's by the character its key types with Command
    // where the person types, a digit's by the number row's and the keypad's keys, Escape's by its key.
    static std::optional<Command> commandOf(std::int64_t keyCode);
    // The standard paste, copy and select-all chords: Command with the key that types v, c or a.
    static bool isEditingKey(std::int64_t keyCode);

    Decision decide(std::int64_t keyCode, Flags flags);
    void keyUp(std::int64_t keyCode, bool synthetic);
    bool isHeld(std::int64_t keyCode) const;

private:
    mutable std::mutex mutex_;
    std::set<std::int64_t> held_;
};

namespace QuickMenuKeys {

// The quick menu's shortcuts are off: nothing feeds the keyboard key-downs, and the flyouts show
// the click hint.
inline constexpr bool shortcutsEnabled = false;
inline constexpr std::int64_t escapeKeyCode = 53;

QuickMenuKeyboard& keyboard();
// A key-up of the person's own (the input tap leaves out the app's events): the key is no longer held.
void noteKeyUp(std::int64_t keyCode);
// The text of row `row` (from 1) of the open flyout's list; none past its end or for another flyout.
std::optional<std::string> rowText(int row, std::optional<QuickPanelState::FlyoutKind> flyout,
                                   const std::vector<std::string>& historyTexts,
                                   const std::vector<std::string>& cloudActionTexts,
                                   const std::vector<std::string>& clipTexts);

} // namespace QuickMenuKeys
} // namespace marlet
