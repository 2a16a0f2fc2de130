// The shortcut and device actions: each writes through its owner, then shows what the owner holds,
// so a refused binding or a clamped level shows as stored.
#include "audio/DictationAudioDucking.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/MicInputLevelPreferences.hpp"
#include "common/Autostart.hpp"
#include "common/Log.hpp"
#include "design/MarletDialog.hpp"
#include "design/MarletDialogResult.hpp"
#include "dictation/DictationLearningController.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

// Carries out the shortcut, autostart, audio and learned-rule actions of the settings window. A
// shortcut is stored or cleared through its owner and then read back by refreshShortcuts and
// refreshFeatureStates, which fill different fields from the bindings. The switches take the value
// shown in state_ as the old one and ask for its opposite. Changes that affect sound also act on
// the device or on a running dictation, not just on the stored setting.
void PrefsWindow::applyShortcut(const ShortcutBinding& binding, void (*store)(const ShortcutBinding&)) {
    store(binding);
    refreshShortcuts();
    refreshFeatureStates();
}

void PrefsWindow::setDictationShortcut(const ShortcutBinding& binding) {
    applyShortcut(binding, storeDictationHotkey);
}

void PrefsWindow::setCommandShortcut(const ShortcutBinding& binding) {
    applyShortcut(binding, storeCommandHotkey);
}

void PrefsWindow::clearCommandShortcut() {
    clearCommandHotkey();
    refreshShortcuts();
    refreshFeatureStates();
}

// An empty optional clears the shortcut, so setting and removing share this one method and the
// same refresh.
void PrefsWindow::setPolishShortcut(const std::optional<ShortcutBinding>& binding) {
    if (binding) {
        storePolishHotkey(*binding);
    } else {
        clearPolishHotkey();
    }
    refreshShortcuts();
    refreshFeatureStates();
}

void PrefsWindow::toggleAutostart() {
    // The decision is recorded before the switch is tried, so it stands even if the setting comes
    // back unchanged.
    Autostart::markDecided();
    Autostart::setEnabled(!state_.autostartOn.get());
    state_.autostartOn.set(Autostart::isEnabled());
}

void PrefsWindow::toggleAudioDucking() {
    const bool on = !state_.audioDuckingOn.get();
    DictationAudioDuckingPreferences::setEnabled(on);
    // Shows the requested value directly; the next readState replaces it with what the preferences
    // hold.
    state_.audioDuckingOn.set(on);
    if (!on) {
        // A dictation in progress gives the other apps their volume back now, not at its end.
        DictationAudioDucking::restore();
    }
    Log::write(std::string("audio ducking: ") + (on ? "enabled" : "disabled"));
}

void PrefsWindow::toggleMicInputLevel() {
    platform::Defaults& defaults = platform::Defaults::standard();
    // Kept from before the change, because it decides both the log wording and whether the level
    // is applied.
    const bool was = state_.micInputLevelOn.get();
    MicInputLevelPreferences::setEnabled(defaults, !was);
    state_.micInputLevelOn.set(MicInputLevelPreferences::isEnabled(defaults));
    Log::write(std::string("microphone input level: ") + (was ? "disabled" : "enabled"));
    // Switching off leaves the current input volume as it is.
    if (!was) {
        services_.applyMicInputLevel();
    }
}

void PrefsWindow::setMicInputLevelTarget(int percent) {
    platform::Defaults& defaults = platform::Defaults::standard();
    MicInputLevelPreferences::setTargetPercent(defaults, percent);
    state_.micInputLevelTarget.set(MicInputLevelPreferences::targetPercent(defaults));
    // Logs the level read back after storing, so the line names the value in force and not the one
    // requested.
    Log::write("microphone input level: target " + std::to_string(state_.micInputLevelTarget.get()) + "%");
    // Comes after the new target is stored, and is called whether or not the level switch is on.
    services_.applyMicInputLevel();
}

void PrefsWindow::forgetAllLearnedRules() {
    // The question hangs on the settings window when there is one and is asked without a parent
    // otherwise.
    const MarletDialogResult answer = MarletDialog::run(DictationLearningController::deleteAllSpecification(),
                                                        host_ ? host_->sharedWindow() : nullptr);
    // Only the "delete" action erases the rules; every other result leaves them as they are.
    if (answer.action == "delete") {
        DictationLearningController::shared().forgetAll();
    }
}

} // namespace marlet
