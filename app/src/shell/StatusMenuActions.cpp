/*
 * Carries out the status menu's commands by passing each to the window or setting that owns it; no
 * state is kept here. Most switches share toggle(), which flips the value, stores it, checks the
 * row and logs. Polish and the screen reply snapshot have their own paths, the latter because a
 * permission decides what a click does.
 */
#include "shell/StatusMenuActions.hpp"

#include "accessibility/PrivacyPermission.hpp"
#include "accessibility/ScreenRecordingAccess.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "dictation/DictationLearningController.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "polish/PolishSetting.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickPanelController.hpp"
#include "screenreply/ScreenReplyOCRPolicy.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <functional>

namespace marlet::StatusMenuActions {

namespace {

void check(platform::MenuItem& sender, bool on) {
    sender.setState(on ? platform::MenuItem::State::on : platform::MenuItem::State::off);
}

// The check mark follows the value handed to `store`, which is not read back. `logPrefix` must
// bring its own separator, as "on" or "off" is appended directly.
void toggle(platform::MenuItem& sender, bool current, const std::function<void(bool)>& store,
            std::string_view logPrefix) {
    const bool next = !current;
    store(next);
    check(sender, next);
    Log::write(std::string(logPrefix) + (next ? "on" : "off"));
}

} // namespace

void openPrefs() {
    QuickPanelController::shared().openSettings();
}
void openMeetings() {
    MeetingsWindow::shared().show();
}
void openFeedback() {
    FeedbackWindowController::shared().show();
}
void openClipboard() {
    PrefsWindow::shared().openClipboardHistory();
}
void openQuickReplySettings() {
    PrefsWindow::shared().show(V4Page::commands);
}
void openLastDictationCorrection() {
    DictationLearningController::shared().presentLearnDialog();
}
void openLearnedCorrections() {
    PrefsWindow::shared().openLearnedCorrections();
}

void toggleLayoutSwitch(platform::MenuItem& sender) {
    auto& switcher = LayoutSwitcher::shared();
    toggle(
        sender, switcher.isEnabled(), [&](bool on) { switcher.setEnabled(on); }, "auto layout: ");
}

void toggleLayoutSound(platform::MenuItem& sender) {
    toggle(sender, LayoutSwitchSound::isEnabled(), LayoutSwitchSound::setEnabled, "layout switch sound: ");
}

void toggleQuickActions(platform::MenuItem& sender) {
    toggle(sender, QuickActions::isEnabled(), QuickActions::setEnabled, "Quick Actions: ");
}

void togglePolish(platform::MenuItem& sender) {
    PolishSetting::setEnabled(!PolishSetting::isEnabled());
    // Read back after storing, so the row shows the value the setting reports.
    check(sender, PolishSetting::isEnabled());
}

void toggleScreenReplyOCR(platform::MenuItem& sender) {
    const bool on = ScreenReplyOCRPolicy::isEnabled();
    const bool granted = ScreenRecordingAccess::preflight();
    bool plain = false;
    // Turning on works without the permission, turning off needs it. Off and not granted: the
    // click turns it on and the title asks for permission. On and not granted: the next click goes
    // to the request below, and the setting and check mark stay on.
    if (!on || granted) {
        ScreenReplyOCRPolicy::setEnabled(!on);
        check(sender, !on);
        plain = on || granted;
    } else {
        PrivacyPermission(PrivacyPermission::screenRecording).request();
        // Asked again, since the request may have changed the answer read at the top.
        plain = ScreenRecordingAccess::preflight();
    }
    sender.setTitle(screenReplyTitle(!plain));
}

std::string screenReplyTitle(bool asksPermission) {
    return asksPermission
               ? Localization::string("menu.screenReplyShot.permit", "Ответ на экран: разрешить снимок окна…")
               : Localization::string("menu.screenReplyShot", "Ответ на экран: снимок окна");
}

} // namespace marlet::StatusMenuActions
