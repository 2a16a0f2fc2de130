/*
 * Puts the switcher's settings and sources in place, launches the app, then plays a person at the
 * keyboard by moving the manual clock. Each typed key is followed by a run of the clock until
 * idle, so the work it queued is done before the next key, which may then land on a source that a
 * correction has just selected. Waits of a second mark a source as the person's own choice.
 */
#include "tests/e2e/desk/LayoutDesk.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/KeyLayout.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <optional>
#include <vector>

namespace marlet::testing {
namespace {

// Long past the switcher's window in which keys on a source it just selected are still its own.
constexpr double thePersonsChoice = 1.0;

} // namespace

LayoutDesk::LayoutDesk(bool liveConversion) {
    prepare(desktop, liveConversion);
    launch();
    clock.advance(thePersonsChoice);
    // Log lines read since the mark then leave out those of the launch.
    markLog();
}

void LayoutDesk::prepare(platform::Desktop& desktop, bool liveConversion) {
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(Log::userTextDefaultsKey, true); // the switcher's lines name the words
    (void)defaults.set(LayoutSwitcher::ENABLED_KEY, true);
    // With true nothing is written, so the app's own default decides.
    if (!liveConversion) {
        (void)defaults.set(LayoutSwitcher::LIVE_KEY, false);
    }
    auto& sources = desktop.inputSources();
    sources.enable(platform::InputSources::usID);
    sources.enable(platform::InputSources::russianID);
    sources.select(platform::InputSources::usID);
    sources.setArrivalDelay(arrivalDelay);
    LayoutSwitcher::shared().words().setModelsDir(MARLET_LAYOUT_MODELS_DIR);
}

void LayoutDesk::type(std::string_view labels) {
    typeKeys(desktop, clock, labels);
}

void LayoutDesk::typeKeys(platform::Desktop& desktop, platform::ManualClock& clock, std::string_view labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Labels are cut byte by byte, so each must be a single-byte character: "gh" becomes a
        // call with "g", then one with "h".
        desktop.inputEvents().typeKeys(labels.substr(i, 1));
        clock.runUntilIdle();
    }
}

bool LayoutDesk::typeWithKeysOf(std::string_view text) {
    auto layout = desktop.inputSources().currentKeyLayout();
    if (!layout) {
        return false;
    }
    // All strokes are found on the layout selected at the start, before any key is pressed. A
    // character without a key therefore returns false with nothing typed, and a flip midway does
    // not change the keys: if "ghb" of "ghbdtn" turns Russian, the keys d, t and n still follow
    // and give "вет".
    std::vector<platform::KeyLayout::Stroke> strokes;
    for (const std::string& character : platform::Text::graphemes(text)) {
        auto stroke = character == "\n"
                          ? std::optional(platform::KeyLayout::Stroke{platform::KeyCode::returnKey})
                          : layout->strokeFor(character);
        if (!stroke) {
            return false;
        }
        strokes.push_back(*stroke);
    }
    for (const auto& stroke : strokes) {
        desktop.inputEvents().tapKey(stroke.keyCode, (stroke.shift ? platform::EventFlags::shift : 0) |
                                                         (stroke.option ? platform::EventFlags::option : 0));
        clock.runUntilIdle();
    }
    return true;
}

bool LayoutDesk::press(std::string_view chord) {
    return scenario.press(chord);
}

void LayoutDesk::doubleRightShift(double gap) {
    scenario.hold("rightshift", true);
    scenario.hold("rightshift", false);
    // The gap runs from the first release to the second press.
    clock.advance(gap);
    scenario.hold("rightshift", true);
    scenario.hold("rightshift", false);
}

void LayoutDesk::selectSource(std::string_view sourceID) {
    desktop.inputSources().select(sourceID);
    // Keys typed sooner could still count as following the switcher's own selection.
    clock.advance(thePersonsChoice);
}

std::string LayoutDesk::source() const {
    return desktop.inputSources().currentKeyboardSource().id;
}

bool LayoutDesk::idle() const {
    const LayoutSwitcher& s = switcher();
    return !s.isCorrecting && !(s.selection().hasPendingSelection());
}

std::shared_ptr<platform::TextField> LayoutDesk::addSecureField() {
    auto field = editor()->addField(platform::TextField::Options{.secure = true});
    editor()->focus(field);
    clock.runUntilIdle();
    return field;
}

} // namespace marlet::testing
