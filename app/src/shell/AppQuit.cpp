/*
 * Decides whether a request to terminate goes through at once or has to wait for the person's
 * answer. shouldTerminate gathers the service mark, the quit reason, the stored suppression and
 * the busy state, and path picks the outcome from them. If the person must be asked, the request
 * is refused and the dialog shown; a confirmed answer sets a flag and requests termination again,
 * and that second request passes. Service exits set their mark before they request termination, so
 * they never reach the question.
 */
#include "shell/AppQuit.hpp"

#include "audio/Recorder.hpp"
#include "common/Autostart.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "meetings/MeetingCapture.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"
#include "quick/QuickPanelController.hpp"
#include "shell/AppDelegate.hpp"

#include <algorithm>
#include <atomic>
#include <memory>

namespace marlet::AppQuit {
namespace {

// serviceExit and failed are never cleared here, so once marked they hold until the process ends.
// confirmed is used up by the next terminate request.
struct Flags {
    std::atomic<bool> serviceExit = false;
    std::atomic<bool> failed = false;
    bool confirmed = false; // main thread
};

Flags& flags() {
    return platform::Platform::current().shared<Flags>();
}

// An empty value counts as missing, so appDisplayName moves on to its next source.
std::optional<std::string> nonEmpty(const platform::Json& info, std::string_view key) {
    auto value = platform::jsonString(info, key);
    return value && !value->empty() ? value : std::nullopt;
}

// The question's answer box: whether the don't-ask-again box is ticked.
struct AnswerBox {
    bool ticked = false;
};

void ask(const Effects& effects) {
    effects.closeQuickPanel();
    Log::write("quit: requesting confirmation");
    // Shared by both handlers: one records the tick, the other reads it, and the box must outlive
    // this call.
    auto box = std::make_shared<AnswerBox>();
    effects.present(
        confirmationDialog(effects.autostartEnabled()), [box](bool ticked) { box->ticked = ticked; },
        [box, terminate = effects.terminate](const std::string& actionID) {
            // Any other answer keeps the app running and drops the tick, so cancelling with the
            // box ticked does not suppress later questions.
            if (actionID != "quit") {
                Log::write("quit: cancelled by the person");
                return;
            }
            if (box->ticked) {
                (void)platform::Defaults::standard().set(suppressionKey, true);
            }
            Log::write("quit: confirmed by the person");
            // Set before terminate, because the new request looks for it in shouldTerminate and
            // would otherwise ask again.
            flags().confirmed = true;
            terminate();
        });
}

} // namespace

Effects Effects::live() {
    return Effects{
        .currentQuitReason = AppQuit::currentQuitReason,
        .isBusy = AppQuit::isBusy,
        .autostartEnabled = [] { return Autostart::isEnabled(); },
        .closeQuickPanel = [] { QuickPanelController::shared().close("other"); },
        .present = MarletDialog::present,
        .terminate = [] { AppDelegate::shared().requestTermination(); },
    };
}

void serviceExit(std::string_view reason) {
    markServiceExit(reason);
    AppDelegate::shared().requestTermination();
}

void failedServiceExit(std::string_view reason) {
    markFailedServiceExit(reason);
    AppDelegate::shared().requestTermination();
}

void markFailedServiceExit(std::string_view reason) {
    flags().failed = true;
    markServiceExit(reason);
}

int exitStatus() {
    return flags().failed ? 1 : 0;
}

void markServiceExit(std::string_view reason) {
    flags().serviceExit = true;
    Log::write("service exit: " + std::string(reason));
}

bool isServiceExit() {
    return flags().serviceExit;
}

// The order is the priority. A service exit wins over everything, and a "shut" reason passes even
// while recording. Suppression yields to a running recording: suppressed and busy gives ask,
// suppressed and idle gives suppressed.
Path path(bool serviceExit, std::optional<std::uint32_t> quitReason, bool suppressed, bool busy) {
    if (serviceExit) {
        return Path::silentService;
    }
    if (quitReason && std::ranges::find(systemQuitReasons, *quitReason) != systemQuitReasons.end()) {
        return Path::systemShutdown;
    }
    if (suppressed && !busy) {
        return Path::suppressed;
    }
    return Path::ask;
}

bool shouldTerminate(const Effects& effects) {
    // Reading also clears the flag, so one confirmation lets one request through and a later one
    // is judged afresh.
    if (std::exchange(flags().confirmed, false)) {
        return true;
    }
    // A key that was never stored counts as not suppressed.
    bool suppressed = platform::Defaults::standard().boolValue(suppressionKey).value_or(false);
    switch (path(isServiceExit(), effects.currentQuitReason(), suppressed, effects.isBusy())) {
    case Path::silentService:
        return true;
    case Path::systemShutdown:
        Log::write("quit: reason from the system (logout/restart/shutdown) — not asking");
        return true;
    case Path::suppressed:
        Log::write("quit: confirmation explicitly suppressed");
        return true;
    case Path::ask:
        ask(effects);
        return false;
    }
    return false;
}

bool isBusy() {
    return isDictationRecording() || Recorder::shared().isRecording() ||
           MeetingCapture::shared().isRecording();
}

std::optional<std::uint32_t> currentQuitReason() {
    return platform::Desktop::current().application().currentQuitReason();
}

// Tries the display name, then the bundle name, then the executable's file name, and "Marlet" if
// there is no executable path.
std::string appDisplayName() {
    const auto& bundle = platform::Bundle::main();
    for (std::string_view key : {"CFBundleDisplayName", "CFBundleName"}) {
        if (auto name = nonEmpty(bundle.infoDictionary(), key)) {
            return *name;
        }
    }
    return bundle.executablePath().value_or("Marlet").filename().string();
}

MarletDialogSpecification confirmationDialog(bool autostartEnabled) {
    MarletDialogSpecification dialog;
    dialog.title = InterfaceText(TableText{"quit.confirm.title", "Выйти из %1$@?"}, {appDisplayName()});
    dialog.symbol = "power";
    // The autostart flag is captured by value, so the text keeps the state the dialog was opened
    // with.
    dialog.paragraphs = {InterfaceText::written([autostartEnabled] {
        std::string body =
            Localization::string("quit.confirm.body", "Пока я закрыта, диктовка и команды не работают.");
        if (autostartEnabled) {
            body +=
                " " + Localization::string("quit.confirm.autostart", "При входе в macOS я запущусь сама.");
        }
        return body;
    })};
    dialog.actions = {
        MarletDialogAction{.id = "quit", .title = TableText{"quit.confirm.quit", "Выйти"}, .primary = true}};
    dialog.defaultAction = "quit";
    dialog.cancelAction = "cancel";
    dialog.suppressionTitle = TableText{"quit.confirm.suppress", "Больше не спрашивать"};
    return dialog;
}

} // namespace marlet::AppQuit
