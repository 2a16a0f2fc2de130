/*
 * Writes the cursor orb switch and the dictation gesture through to the stored defaults, then runs
 * the matching effect. The effects are passed in, so the live ones can be replaced.
 */
#include "settingswindow/V4Local.hpp"

#include "input/tap/EventTaps.hpp"
#include "platform/foundation/Defaults.hpp"
#include "presence/CursorDictationOrb.hpp"

namespace marlet {

V4Local::Effects V4Local::Effects::live() {
    return {
        .refreshCursorOrb = [] { CursorDictationOrb::shared().refresh(); },
        .syncEarlyCaptureKeys = [] { marlet::syncEarlyCaptureKeys(); },
    };
}

V4Local::V4Local(Effects effects)
    : effects_(std::move(effects)), cursorOrb_(CursorDictationOrb::isEnabled()),
      mode_(DictationInputMode::current()) {}

void V4Local::setCursorOrb(bool on) {
    cursorOrb_.set(on);
    (void)platform::Defaults::standard().set(CursorDictationOrb::settingKey, cursorOrb_.get());
    // Runs after the key is stored, so a refresh that reads the setting finds the new value.
    effects_.refreshCursorOrb();
}

void V4Local::setMode(DictationInputMode mode) {
    mode_.set(mode);
    DictationInputMode::store(platform::Defaults::standard(), mode_.get());
    effects_.syncEarlyCaptureKeys();
}

} // namespace marlet
