// The live collaborators of the screen reply: the replies client, the result window and its preview,
// the status indicators, the clipboard route and what the live draft watches of the person's input.
// `quick`, `delivery` and `input` do not lie below `screenreply`, so they are handed over here.
#include "ai/CodexAppServerClient.hpp"
#include "delivery/Paste.hpp"
#include "input/SecureInput.hpp"
#include "input/tap/EventTaps.hpp"
#include "keyexit/RemoteClipboardPaste.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickReplyAPIClient.hpp"
#include "quick/QuickReplyCoordinator.hpp"
#include "quick/QuickReplyPreviewController.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "screenreply/ScreenReplyLiveDraft.hpp"
#include "shell/AppState.hpp"

namespace marlet {
namespace {

// The settings can mend the replies client's own refusals and the route's and Codex's errors.
bool settingsMend(const QuickReplyAPIClient::Error& error) {
    // The order matters: std::get below throws unless the variant holds an AIError, so the other
    // kind has to be dealt with first.
    if (std::holds_alternative<QuickReplyError>(error)) {
        return true;
    }
    const AIError& ai = std::get<AIError>(error);
    // Any other kind of AIError gives false, so the failure is reported without pointing to the
    // settings.
    return std::holds_alternative<AIProviderError>(ai) || std::holds_alternative<CodexBridgeError>(ai);
}

// Translates the client's outcome into the coordinator's. The reply is moved out of the by-value
// parameter, while the error is only read, because both its description and the settings flag are
// derived from it.
ScreenReplyCoordinator::RequestOutcome requestOutcome(QuickReplyAPIClient::Outcome outcome) {
    if (outcome) {
        return std::move(*outcome);
    }
    return std::unexpected(ScreenReplyCoordinator::RequestFailure{errorDescription(outcome.error()),
                                                                  settingsMend(outcome.error())});
}

// Without a call there is nothing to cancel, and the result is an empty function instead of one
// that would dereference null. Callers therefore have to test it before calling.
ScreenReplyCoordinator::CancelRequest cancelOf(std::shared_ptr<AICall> call) {
    if (!call) {
        return nullptr;
    }
    // The closure shares ownership of the call, so the call object lives at least as long as
    // someone holds the means to cancel it.
    return [call = std::move(call)] { call->cancel(); };
}

} // namespace

// Fills a table of functions through which the coordinator reaches the rest of the app. The
// lambdas stored in it capture nothing and look up the shared objects when they run, so building
// the table does not itself touch the windows or clients.
ScreenReplyCoordinator::Services ScreenReplyCoordinator::Services::live() {
    Services services;
    services.performReply = [](const ScreenContext& context, const std::string& intent,
                               const ReplyProfile& profile, ReplyTaskKind kind, ScreenCommandRoute route,
                               Services::OnRead onRead, std::function<void(const std::string&)> onText,
                               RequestCompletion completion) {
        // The result arrives by two routes: the returned function cancels the request, and the
        // completion, moved into the callback, later receives the translated outcome.
        return cancelOf(QuickReplyAPIClient::shared().perform(
            context.text, intent, context.source, profile, kind, route, std::move(onRead), std::move(onText),
            [completion = std::move(completion)](QuickReplyAPIClient::Outcome outcome) {
                completion(requestOutcome(std::move(outcome)));
            }));
    };
    services.runActionTurn = [](const ScreenContext& context, const std::string& intent,
                                const ReplyProfile& profile, ReplyTaskKind kind, Services::OnRead onRead,
                                RequestCompletion completion) {
        return cancelOf(CodexAppServerClient::shared().runScreenReply(
            context.text, intent, context.source, profile, kind, std::move(onRead),
            [completion = std::move(completion)](CodexAppServerClient::ScreenReplyOutcome outcome) {
                // This client has its own outcome type, so it is first rewrapped as the replies
                // client's outcome. Both routes then pass through requestOutcome(), and one rule
                // decides the error text and the settings flag for each.
                completion(
                    requestOutcome(outcome ? QuickReplyAPIClient::Outcome(std::move(*outcome))
                                           : std::unexpected(QuickReplyAPIClient::Error(outcome.error()))));
            }));
    };
    services.newNumbers = QuickReplyCoordinator::newNumbers;
    // The message itself names a draft left in the field.
    services.presentFailure = [](const InterfaceText& message, bool, bool showsSettings) {
        // The caller's second argument is ignored and false is passed in its place, so the preview
        // does not mention the draft a second time.
        QuickReplyPreviewController::presentMessage(message, false, showsSettings);
    };
    services.presentScreenReply = [](const QuickReplyResult& reply, int targetPID, const std::string& caption,
                                     std::size_t hiddenItems, bool retainedDraft, bool preservesSourceFocus) {
        QuickReplyPreviewController::presentScreenReply(
            reply, targetPID, caption, static_cast<int>(hiddenItems), retainedDraft, preservesSourceFocus);
    };
    services.showStreaming = [](const std::string& text, const std::string& caption,
                                std::function<void()> cancel) {
        CloudResultWindow::shared().showStreaming(text, caption, std::move(cancel));
    };
    services.closeResultWindow = [] { CloudResultWindow::shared().closeIfActive(); };
    services.showRecognizingReset = [] { AppState::shared().showRecognizingReset(); };
    services.showSucceeded = [] { AppState::shared().showSucceeded(true); };
    services.flashBarWarning = [] { AppState::shared().flashBarWarning(); };
    // The plain paste, with no options set. The guarded variant, with its checks before and after,
    // is in ScreenReplyDraftEnvironment::live(); both write with the same origin.
    services.pasteReply = [](const std::string& text) {
        Paste::pasteThroughClipboard(text, TextWriteOrigin::screenReply);
    };
    services.startDraft = [](int pid) { return ScreenReplyLiveDraft::start(pid); };
    return services;
}

ScreenReplyDraftEnvironment ScreenReplyDraftEnvironment::live() {
    // Designated initializers must follow the order in which the members are declared, so a new
    // entry cannot be put just anywhere.
    return ScreenReplyDraftEnvironment{
        .physicalInputEpoch = observedPhysicalInputEpoch,
        .secureInputActive = SecureInput::isOn,
        .remoteClipboardPaste = Paste::isRemoteClipboardPaste,
        .paste =
            [](const std::string& text, Check proceed, std::function<void(std::function<void(bool)>)> verify,
               std::function<bool(Check)> keystroke, std::function<void(bool)> completion) {
                Paste::ClipboardPasteOptions options;
                // The draft's names differ from those of the paste options: proceed becomes
                // validation, verify becomes settleGate and keystroke becomes guardedChord. All
                // four are set before the options are moved into the call.
                options.validation = std::move(proceed);
                options.settleGate = std::move(verify);
                options.guardedChord = std::move(keystroke);
                options.completion = std::move(completion);
                Paste::pasteThroughClipboard(text, TextWriteOrigin::screenReply, std::move(options));
            },
        .postGuardedPaste =
            [](Check first, Check second, double deadline) {
                // postGuardedPaste() hands its first check a clock function and a number, whereas
                // the draft's check takes no arguments. The wrapper drops both; the second check
                // and the deadline pass through unchanged.
                return SyntheticKeys::postGuardedPaste(
                    [first = std::move(first)](const std::function<double()>&, double) { return first(); },
                    second, deadline);
            },
    };
}

} // namespace marlet
