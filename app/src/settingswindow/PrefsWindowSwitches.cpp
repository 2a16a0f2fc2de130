// The feature switches and choices: each writes its owner and reads the owner back, so the page
// shows what the owner stored.
#include "ai/ReplyProfiles.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "platform/foundation/Defaults.hpp"
#include "polish/PolishSentenceCase.hpp"
#include "polish/PolishSetting.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuSections.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "settings/InterfaceLanguage.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "settingswindow/AppearanceChoice.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

// The status menu and the quick panel also write these owners: the switch sets the opposite of what
// it showed, so a press never sets the value it already showed.
void PrefsWindow::toggleOwnerSetting(bool shown, void (*set)(bool)) {
    set(!shown);
    // The page field is not written here: the refresh reads the owners again, so the switch shows
    // what was really stored.
    refreshFeatureStates();
}

// The field pointer names which page value to turn round. It is then filled from get() and not
// from the negated value: if it showed on and the owner kept on despite set(false), the switch
// goes on showing on.
void PrefsWindow::toggleBoolSetting(PrefsState::Published<bool> PrefsState::*field, void (*set)(bool),
                                    bool (*get)()) {
    set(!(state_.*field).get());
    (state_.*field).set(get());
}

void PrefsWindow::setCommandShortcutEnabled() {
    // There is no separate flag to read: a command shortcut with a binding counts as on, so a
    // press disables it, and one without a binding is enabled.
    setCommandHotkeyEnabled(!commandHotkeyBinding().binding.has_value());
    // The shortcut's binding and the feature's switch are separate parts of the page state, so
    // both are refreshed.
    refreshShortcuts();
    refreshFeatureStates();
}

void PrefsWindow::toggleLayoutSwitcher() {
    // Where the typing fix has no languages available, the press does nothing and the owner isn't
    // touched.
    if (!TypingFixLanguages::isAvailable()) {
        return;
    }
    services_.layoutSwitcher->setEnabled(!state_.layoutEnabled.get());
    refreshFeatureStates();
}

void PrefsWindow::togglePolish() {
    toggleOwnerSetting(state_.punctuationEnabled.get(), PolishSetting::setEnabled);
}

void PrefsWindow::toggleSelectionActions() {
    toggleOwnerSetting(state_.selectionActionsEnabled.get(), QuickActions::setEnabled);
}

void PrefsWindow::toggleMeetings() {
    // This turns round the owner's own value, not the one the page showed, unlike the switches
    // that go through toggleOwnerSetting.
    MeetingFeature::setEnabled(!MeetingFeature::isEnabled());
    refreshFeatureStates();
    // Read back after the change, so the log line and the model offer follow what was stored.
    const bool on = MeetingFeature::isEnabled();
    Log::write(std::string("meetings: the function is switched ") + (on ? "on" : "off") + " in Settings" +
               (services_.meetingRecording() ? "; the recording in progress keeps running" : ""));
    // The model is offered on switching on alone. Switching off doesn't stop a recording in
    // progress, which the log line mentions.
    if (on) {
        (void)services_.offerMeetingModel(MeetingModelWindow::meetingsSwitchReason);
    }
}

void PrefsWindow::toggleClipboardHistory() {
    // Kept before the write, because the log line needs the earlier value after clipOn has been
    // replaced.
    const bool old = state_.clipOn.get();
    services_.clipboard->setEnabled(!old);
    // The static isEnabled reads the setting back, so the page follows the owner even if it did
    // not take the change.
    state_.clipOn.set(ClipboardManager::isEnabled());
    Log::write(std::string("clipboard: history ") + (old ? "off" : "on"));
}

void PrefsWindow::toggleCloudActions() {
    toggleBoolSetting(&PrefsState::cloudOn, QuickActions::setCloudEnabled, QuickActions::isCloudEnabled);
}

void PrefsWindow::toggleScreenReplyAutoInsert() {
    toggleBoolSetting(&PrefsState::autoInsertOn, ScreenReplyAutoInsertPolicy::setEnabled,
                      ScreenReplyAutoInsertPolicy::isEnabled);
}

void PrefsWindow::togglePolishSentenceCapitals() {
    toggleBoolSetting(&PrefsState::polishSentenceCapitalsOn, PolishSentenceCase::setEnabled,
                      PolishSentenceCase::isEnabled);
}

void PrefsWindow::toggleCrashDiagnostics() {
    toggleBoolSetting(&PrefsState::crashDiagnosticsOn, CrashDiagnostics::setEnabled,
                      CrashDiagnostics::isEnabled);
}

void PrefsWindow::setSignature(const std::string& text) {
    // The text goes to the page exactly as typed and is saved as a draft in the same call, so
    // there is no later save step to wait for.
    state_.globalSignature.set(text);
    ReplyProfiles::saveSignatureDraft(text);
}

void PrefsWindow::setSignatureEnabled(bool on) {
    ReplyProfiles::setSignatureEnabled(on);
    state_.globalSignatureEnabled.set(on);
}

void PrefsWindow::setPresenceStyle(PresenceStyle style) {
    PresenceStyles::select(style);
    // Read back through stored(), so the page shows the style that was kept, not simply the one
    // asked for.
    state_.presence.set(PresenceStyles::stored());
}

void PrefsWindow::setQuickMenuStyle(QuickMenuStyle style) {
    QuickMenuStyles::store(style);
    state_.quickMenuStyle.set(QuickMenuStyles::stored());
}

void PrefsWindow::toggleQuickMenuSection(QuickPanelState::FlyoutKind section) {
    platform::Defaults& defaults = platform::Defaults::standard();
    // The section's present state comes from the stored set, not from the page. With a section in
    // the set, hidden is true and setHidden gets false, which shows it again; the whole set is
    // then read back for the page.
    const bool hidden = QuickMenuSections::hiddenSections(defaults).contains(section);
    QuickMenuSections::setHidden(section, !hidden, defaults);
    state_.quickMenuHidden.set(QuickMenuSections::hiddenSections(defaults));
}

void PrefsWindow::setAppearance(AppAppearance value) {
    // The page takes the chosen value itself here, without reading it back from the owner;
    // setOrbStyle does the same.
    Appearance::select(value);
    state_.appearance.set(value);
}

void PrefsWindow::setOrbStyle(AppOrbStyle value) {
    OrbStyle::select(value);
    state_.orbStyle.set(value);
}

void PrefsWindow::setInterfaceLanguage(const std::string& code) {
    // When the code isn't stored, everything stays as it was, including the language of the open
    // windows.
    if (!AppLanguage::store(code, platform::Defaults::standard())) {
        return;
    }
    // Stored, the choice is the language every text reads from now on: every open window draws in it.
    InterfaceLanguage::apply();
    // The page shows current(), read after the change is applied, while the log names the choice:
    // following the system is written as "as in macOS".
    state_.appLanguage.set(AppLanguage::current());
    Log::write(
        "interface language: " + (code == AppLanguage::systemCode ? std::string("as in macOS") : code) +
        ", every open window drawn in it");
}

} // namespace marlet
