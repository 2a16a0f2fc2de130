#include "platform/desktop/SystemChords.hpp"

#include "platform/desktop/InputSourceChords.hpp"
#include "platform/desktop/KeyCodes.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace marlet::platform::SystemChords {
namespace {

constexpr std::uint64_t systemChordModifiers =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;

// The system's standard chords, as Apple's "Mac keyboard shortcuts" page lists them (the arrows with
// Control, F11 and the focus keys with Control as the defaults of Keyboard Shortcuts in the system's
// settings), and those its accessibility guide reserves for VoiceOver, zoom, contrast and keyboard
// access.
std::span<const Chord> standard() {
    namespace Key = KeyCode;
    constexpr std::uint64_t none = 0;
    constexpr std::uint64_t S = EventFlags::shift;
    constexpr std::uint64_t C = EventFlags::control;
    constexpr std::uint64_t O = EventFlags::option;
    constexpr std::uint64_t M = EventFlags::command;

    static constexpr std::array chords{
        Chord{Key::tab, M, Action::nextApplication},
        Chord{Key::tab, M | S, Action::previousApplication},
        Chord{Key::grave, M, Action::nextWindow},
        Chord{Key::grave, M | S, Action::previousWindow},
        Chord{Key::space, M, Action::spotlight},
        Chord{Key::space, M | O, Action::finderSearch},
        Chord{Key::space, C | M, Action::characterViewer},
        Chord{Key::leftArrow, C, Action::spaceLeft},
        Chord{Key::rightArrow, C, Action::spaceRight},
        Chord{Key::upArrow, C, Action::missionControl},
        Chord{Key::downArrow, C, Action::applicationWindows},
        Chord{Key::f11, none, Action::showDesktop},
        Chord{Key::three, M | S, Action::screenPicture},
        Chord{Key::three, C | M | S, Action::screenPictureToClipboard},
        Chord{Key::four, M | S, Action::areaPicture},
        Chord{Key::four, C | M | S, Action::areaPictureToClipboard},
        Chord{Key::five, M | S, Action::screenshotOptions},
        Chord{Key::escape, M | O, Action::forceQuit},
        Chord{Key::q, C | M, Action::lockScreen},
        Chord{Key::d, M | O, Action::dockHiding},
        Chord{Key::f3, C, Action::dockFocus},
        Chord{Key::f2, C, Action::menuBarFocus},
        Chord{Key::f1, C, Action::keyboardAccess},
        Chord{Key::f7, C, Action::keyboardAccessMode},
        Chord{Key::f4, C, Action::windowFocus},
        Chord{Key::f4, C | S, Action::previousWindowFocus},
        Chord{Key::f5, C, Action::toolbarFocus},
        Chord{Key::f6, C, Action::panelFocus},
        Chord{Key::f6, C | S, Action::previousPanelFocus},
        Chord{Key::f5, M, Action::voiceOver},
        Chord{Key::eight, M | O, Action::zoom},
        Chord{Key::equal, M | O, Action::zoomIn},
        Chord{Key::minus, M | O, Action::zoomOut},
        Chord{Key::eight, C | M | O, Action::invertColours},
        Chord{Key::comma, C | M | O, Action::lessContrast},
        Chord{Key::period, C | M | O, Action::moreContrast},
        Chord{Key::q, M, Action::quit},
        Chord{Key::w, M, Action::closeWindow},
        Chord{Key::h, M, Action::hide},
        Chord{Key::h, M | O, Action::hideOthers},
        Chord{Key::m, M, Action::minimise},
        Chord{Key::comma, M, Action::settings},
        Chord{Key::f, C | M, Action::fullScreen},
    };
    return chords;
}

Action switchAction(InputSourceChords::Step step) {
    return step == InputSourceChords::Step::previous ? Action::previousInputSource : Action::nextInputSource;
}

} // namespace

std::vector<Chord> all() {
    std::vector<Chord> chords;
    for (const InputSourceChords::Chord& chord : InputSourceChords::current()) {
        chords.push_back({chord.keyCode, chord.modifiers, switchAction(chord.step)});
    }
    chords.insert(chords.end(), standard().begin(), standard().end());
    return chords;
}

std::optional<Action> answer(std::uint16_t keyCode, std::uint64_t flags) {
    const std::uint64_t modifiers = flags & systemChordModifiers;
    auto matches = [&](const auto& chord) {
        return chord.keyCode == keyCode && chord.modifiers == modifiers;
    };
    // The preferences are read only for a key with a modifier: a switch chord always has one.
    if (modifiers != 0) {
        const std::vector<InputSourceChords::Chord> switches = InputSourceChords::current();
        if (auto found = std::ranges::find_if(switches, matches); found != switches.end()) {
            return switchAction(found->step);
        }
    }
    const auto table = standard();
    auto found = std::ranges::find_if(table, matches);
    return found == table.end() ? std::nullopt : std::optional(found->action);
}

bool answers(std::uint16_t keyCode, std::uint64_t flags) {
    return answer(keyCode, flags).has_value();
}

} // namespace marlet::platform::SystemChords
