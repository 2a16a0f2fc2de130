#pragma once

#include "ai/CloudConsent.hpp"
#include "ai/QuickReplyResult.hpp"
#include "ai/ReplyProfile.hpp"
#include "ai/ReplyTaskKind.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "common/InterfaceText.hpp"
#include "platform/foundation/Json.hpp"
#include "screenreply/ReplyCommand.hpp"
#include "screenreply/ReplyTarget.hpp"
#include "screenreply/ScreenContext.hpp"
#include "screenreply/ScreenContextResolver.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "screenreply/ScreenReplyFinalReply.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

class ScreenReplyLiveDraft;
struct ScreenReplyDraftOutcome;

// Carries one spoken request for a reply to what is on screen from its checks to its delivery: the
// field through a live draft or one paste, or the result window. Each run has its own generation, and
// every late answer of an earlier one is dropped. Main thread, which reads no text for secrets: the
// context comes read, and the request's own reading tells what it hid.
class ScreenReplyCoordinator {
public:
    static constexpr std::size_t maxIntentCharacters = 3000;

    // Why a request failed, as the person reads it, and whether the settings can mend it.
    struct RequestFailure {
        InterfaceText message;
        bool showsSettings = false;
    };
    using RequestOutcome = std::expected<QuickReplyResult, RequestFailure>;
    using RequestCompletion = std::function<void(RequestOutcome)>;
    // Stops a running request; none when nothing started (its completion then came already).
    using CancelRequest = std::function<void()>;

    // What the coordinator needs of the layers above it (the replies client, the result window, the
    // status indicators, the clipboard paste); the shell wires the live ones.
    struct Services {
        // How many secrets a request's reading hid besides the context's, before its answer.
        using OnRead = std::function<void(std::size_t hidden)>;
        // The quick-replies request: what its reading hid, the reply so far each time it grows, then
        // one outcome, all on the main queue.
        std::function<CancelRequest(const ScreenContext& context, const std::string& intent,
                                    const ReplyProfile& profile, ReplyTaskKind kind, ScreenCommandRoute route,
                                    OnRead onRead, std::function<void(const std::string&)> onText,
                                    RequestCompletion completion)>
            performReply;
        // The person's Codex asked to act, not only to write: what its reading hid, then one outcome,
        // on the main queue.
        std::function<CancelRequest(const ScreenContext& context, const std::string& intent,
                                    const ReplyProfile& profile, ReplyTaskKind kind, OnRead onRead,
                                    RequestCompletion completion)>
            runActionTurn;
        ScreenReplyFinalReply::NewNumbers newNumbers;
        std::function<void(const InterfaceText& message, bool draftInterrupted, bool showsSettings)>
            presentFailure;
        std::function<void(const QuickReplyResult& reply, int targetPID, const std::string& caption,
                           std::size_t hiddenItems, bool retainedDraft, bool preservesSourceFocus)>
            presentScreenReply;
        std::function<void(const std::string& text, const std::string& caption, std::function<void()> cancel)>
            showStreaming;
        std::function<void()> closeResultWindow;
        std::function<void()> showRecognizingReset;
        std::function<void()> showSucceeded;
        std::function<void()> flashBarWarning;
        // The whole reply through the clipboard route, as a screen reply's write.
        std::function<void(const std::string&)> pasteReply;
        std::function<std::shared_ptr<ScreenReplyLiveDraft>(int pid)> startDraft;
        std::function<FocusedFieldSnapshot(int targetPID)> probeField = FocusedFieldProbe::snapshot;
        std::function<void(const ReplyTarget&, bool ocrAllowed, ScreenCommandRoute, std::string_view intent,
                           ScreenContextResolver::Completion)>
            resolveContext = ScreenContextResolver::resolve;
        // The consent question; none asks with the app's dialog.
        CloudConsent::Ask askConsent;

        static Services live();
    };

    static ScreenReplyCoordinator& shared();
    ScreenReplyCoordinator();
    explicit ScreenReplyCoordinator(Services services);

    bool isGenerating() const { return generating_; }
    // Starts the reply a command dictation asked for, or says why it cannot; returns at once. A run
    // still generating is cancelled first, so that its request and its draft never see this one's text.
    void run(ReplyTaskKind kind, std::string_view intent, const std::optional<ReplyTarget>& target);
    void run(const ReplyCommand& command, const std::optional<ReplyTarget>& target) {
        run(command.kind, command.intent, target);
    }
    // Abandons the run under way; shows nothing and logs nothing. Safe when nothing runs.
    void cancel();

private:
    struct Run;
    void reportFailure(const InterfaceText& message, bool draftInterrupted, bool showsSettings,
                       bool endsCard);
    void contextCollected(const std::shared_ptr<Run>& run, ScreenContextResolver::Result result);
    void startRequest(const std::shared_ptr<Run>& run);
    void requestRead(const std::shared_ptr<Run>& run, std::size_t hidden);
    void stopDraftWhenDisallowed(const std::shared_ptr<Run>& run);
    void replyStreamed(const std::shared_ptr<Run>& run, const std::string& text);
    void replyFinished(const std::shared_ptr<Run>& run, RequestOutcome outcome);
    void draftFinished(const std::shared_ptr<Run>& run, ScreenReplyDraftOutcome outcome);
    void deliverWithoutDraft(const std::shared_ptr<Run>& run);
    // The continuation, doing nothing once the coordinator is gone or the run is no longer current.
    template <class F> auto current(const std::shared_ptr<Run>& run, F&& step);

    Services services_;
    std::uint64_t generation_ = 0;
    CancelRequest cancelActiveTask_;
    std::shared_ptr<ScreenReplyLiveDraft> liveDraft_;
    bool generating_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet
