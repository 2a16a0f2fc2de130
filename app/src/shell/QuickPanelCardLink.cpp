/*
 * Connects the quick panel's card to the shell by filling one shared table of callbacks. Calls
 * from the card go through that table to the app state, the delegate, the build details window or
 * keep-awake. Arming answers later through a callback, after its result is put into the card's own
 * form.
 */
#include "shell/QuickPanelCardLink.hpp"

#include "dictationkeys/DictationKeyPress.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppState.hpp"
#include "shell/BuildDetailsWindow.hpp"
#include "stayawake/StayAwake.hpp"

#include <variant>

namespace marlet::QuickPanelCardLink {
namespace {

// Reduces the result to a flag and an optional text. Only a Failed result carries a text; one that
// is neither Armed nor Failed gives false with no text, so the card has no failure to show.
QuickPanelCardServices::KeepAwakeArming quickPanelArming(const StayAwake::ArmResult& result) {
    if (std::holds_alternative<StayAwake::Armed>(result)) {
        return {.armed = true, .failureText = std::nullopt};
    }
    if (const auto* failed = std::get_if<StayAwake::Failed>(&result)) {
        return {.armed = false, .failureText = StayAwake::failureText(failed->reason)};
    }
    return {.armed = false, .failureText = std::nullopt};
}

} // namespace

void install(AppState& app) {
    auto& services = QuickPanelCardServices::shared();
    // The table is shared and keeps a reference to the app, so the app must outlive any use of the
    // paste callbacks.
    services.paste = [&app](const std::string& text, std::string_view source) {
        app.pasteAfterFocusReturns(text, source);
    };
    services.plainPaste = [&app] { app.pastePlainTextIntoPreviousApp(); };
    // The identity is read once, here, while the details below are read at each call.
    services.buildIdentity = QuickPanelBuildIdentity::current();
    services.buildDetails = [] { return QuickPanelBuildDetails::current(); };
    services.showBuildDetails = [](const QuickPanelBuildDetails& details) {
        BuildDetailsWindow::shared().show(details);
    };
    services.quit = [] { AppDelegate::shared().requestTermination(); };
    services.keepAwake = {
        .setLidClosedEnabled = [](bool on) { StayAwake::setLidClosedEnabled(on); },
        .arm =
            [](std::function<void(QuickPanelCardServices::KeepAwakeArming)> done) {
                // The card's callback is moved into the closure so that it lives until the result
                // arrives.
                StayAwake::arm([done = std::move(done)](StayAwake::ArmResult result) {
                    done(quickPanelArming(result));
                });
            },
        .disarm = [] { StayAwake::disarm(); },
        .holdSystemAwake = [](bool on) { (void)StayAwake::holdSystemAwake(on); },
        .needsAdministratorPrompt =
            [] { return StayAwake::assumeSupported() && !StayAwake::daemonInstalled(); },
        .hourChoices = {StayAwake::hourChoices.begin(), StayAwake::hourChoices.end()},
        .setHours = [](int hours) { StayAwake::setHours(hours); },
    };
    services.dictationRecording = [] { return isDictationRecording(); };
}

} // namespace marlet::QuickPanelCardLink
