/*
 * Carries one screen command from the spoken words to a delivered reply. run() checks that it can
 * be sent and has the context collected, startRequest() sends it, replyStreamed() passes on text
 * as it comes, and replyFinished() and draftFinished() bring the result into the field or a
 * preview window. A shared Run holds the command's data across these callbacks, while generation_
 * tells which Run is current: cancel() raises it, and callbacks wrapped by current() then do
 * nothing. generating_ stays true from acceptance until success, failure or cancel, and each of
 * these also drops the live draft.
 */
#include "screenreply/ScreenReplyCoordinator.hpp"

#include "ai/AIProvider.hpp"
#include "ai/CodexTaskMode.hpp"
#include "ai/ReplyPersonalizationGuard.hpp"
#include "ai/ReplyProfiles.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyLiveDraft.hpp"
#include "screenreply/ScreenReplyOCRPolicy.hpp"

namespace marlet {

// What one run carries from step to step; the coordinator keeps only its generation.
struct ScreenReplyCoordinator::Run {
    std::uint64_t generation = 0;
    std::string intent;
    ReplyTaskKind kind = ReplyTaskKind::automatic;
    ScreenCommandRoute answerRoute = ScreenCommandRoute::currentCloud;
    // Empty until contextCollected(); startRequest() and the steps after it dereference it without
    // a check.
    std::optional<ScreenContext> context;
    ReplyProfile profile;
    // Secrets hidden in the context plus those found while the request was read: 2 and 1 make 3.
    std::size_t redactions = 0;
    // The same object as liveDraft_, or null when there is no draft; null sends the finished reply
    // to deliverWithoutDraft().
    std::shared_ptr<ScreenReplyLiveDraft> draft;
    bool streamPreview = false;
    // Set when the request starts, so the logged time to the first visible text leaves out
    // collecting the context; 1.25 seconds are logged as 1250 ms.
    double startedAt = 0;
    bool firstVisible = false;
    // Kept here because the draft reports its outcome through a callback, and draftFinished() then
    // needs the reply again.
    QuickReplyResult finalReply;
};

namespace {

std::string intentPrefix(std::string_view intent) {
    const std::string_view trimmed = platform::Text::trimmed(intent);
    const auto boundaries = platform::Text::graphemeBoundaries(trimmed);
    // n characters have n + 1 boundaries, so this is true from one character over the limit; a
    // text of exactly the limit is returned whole.
    if (boundaries.size() > ScreenReplyCoordinator::maxIntentCharacters + 1) {
        return std::string(trimmed.substr(0, boundaries[ScreenReplyCoordinator::maxIntentCharacters]));
    }
    return std::string(trimmed);
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

ScreenReplyActivity::Owner screenReplyOwner() {
    return ScreenReplyActivity::Owner::screenReply();
}

} // namespace

ScreenReplyCoordinator& ScreenReplyCoordinator::shared() {
    return platform::Platform::current().shared<ScreenReplyCoordinator>();
}

ScreenReplyCoordinator::ScreenReplyCoordinator() : ScreenReplyCoordinator(Services::live()) {}

ScreenReplyCoordinator::ScreenReplyCoordinator(Services services) : services_(std::move(services)) {}

// Wraps a callback so that it runs only while the coordinator lives and the run is current. alive_
// is tested first, because generation_ cannot be read after destruction. The captured run keeps
// its data alive for as long as the callback is held.
template <class F> auto ScreenReplyCoordinator::current(const std::shared_ptr<Run>& run, F&& step) {
    return [alive = std::weak_ptr<int>(alive_), this, run, step = std::forward<F>(step)](auto&&... args) {
        if (!alive.lock() || generation_ != run->generation) {
            return;
        }
        step(std::forward<decltype(args)>(args)...);
    };
}

// endsCard is false for the refusals in run(), which come before the new run starts: an earlier
// run may still be generating and holding the card.
void ScreenReplyCoordinator::reportFailure(const InterfaceText& message, bool draftInterrupted,
                                           bool showsSettings, bool endsCard) {
    services_.presentFailure(message, draftInterrupted, showsSettings);
    if (endsCard) {
        ScreenReplyActivity::shared().end(screenReplyOwner());
    }
    services_.flashBarWarning();
}

// Each refusal returns before cancel() is reached below, so a command that cannot be sent leaves a
// running one untouched.
void ScreenReplyCoordinator::run(ReplyTaskKind kind, std::string_view spoken,
                                 const std::optional<ReplyTarget>& target) {
    const std::string intent = intentPrefix(spoken);
    if (intent.empty()) {
        return;
    }
    if (!target) {
        return reportFailure(TableText{"reply.err.noApp",
                                       "Не поняла, в каком приложении работать. Вернитесь в "
                                       "нужное окно и повторите."},
                             false, false, false);
    }
    if (!ReplyTarget::isRunning(*target)) {
        Log::write("Screen reply: app " + target->appName + " quit during recognition");
        return reportFailure(
            InterfaceText(TableText{"reply.err.appClosed", "%1$@ закрыто — вставлять некуда."},
                          {target->appName}),
            false, false, false);
    }
    const ScreenCommandRoute storedRoute = ScreenCommandRouteStore::current();
    if (CloudConsent::isEverythingLocal()) {
        Log::write("Screen reply: command not run - everything-local is on, nothing sent");
        return reportFailure(CloudConsentError{CloudConsentError::Kind::localOnly}.text(), false, true,
                             false);
    }
    if (!AIProvider::isReady(storedRoute)) {
        return reportFailure(AIProvider::unavailableReason(storedRoute), false, true, false);
    }
    const bool asked = CloudConsent::decision(recipientOf(storedRoute)) == CloudConsentDecision::ask;
    const auto outcome = CloudConsent::resolve(storedRoute, "screen command", platform::Defaults::standard(),
                                               services_.askConsent);
    const auto answerRoute = outcome.sendRoute();
    if (!answerRoute) {
        return reportFailure(outcome.failureMessage().value_or(InterfaceText()), false,
                             outcome.kind == CloudConsent::Outcome::Kind::notReady, false);
    }
    // The consent question may have taken the focus from the target. startRequest() allows a
    // streaming preview only with the target in front, so it is activated again first.
    if (asked) {
        platform::Desktop::current().workspace().activate(target->pid);
    }

    // A run still generating would otherwise go on unowned, and its draft could be fed this run's text.
    if (generating_) {
        cancel();
    }
    auto run = std::make_shared<Run>();
    // If run 4 was still generating, cancel() has moved the count to 5 and this run gets 6, so the
    // callbacks of run 4 no longer match.
    run->generation = ++generation_;
    run->intent = intent;
    run->kind = kind;
    run->answerRoute = *answerRoute;
    generating_ = true;
    services_.showRecognizingReset();
    // A draft is started for text-only intents with automatic insertion on, before the context is
    // known; stopDraftWhenDisallowed() may withdraw it later.
    if (ScreenReplyAutoInsertPolicy::isEnabled() &&
        CodexTaskModes::detect(intent) == CodexTaskMode::textOnly) {
        liveDraft_ = services_.startDraft(target->pid);
    }
    Log::write("Screen reply: intent [" + std::to_string(platform::Text::graphemeCount(intent)) +
               " chars], " + std::string(rawValue(kind)) + ", collecting context in " + target->appName);
    // The answer may come before this call returns, as it does for a blocked application, so the
    // generation, generating_ and the draft are set above it.
    services_.resolveContext(*target, ScreenReplyOCRPolicy::isAllowed(), *answerRoute, intent,
                             current(run, [this, run](ScreenContextResolver::Result result) {
                                 contextCollected(run, std::move(result));
                             }));
}

void ScreenReplyCoordinator::contextCollected(const std::shared_ptr<Run>& run,
                                              ScreenContextResolver::Result result) {
    // The draft may be running already, so a failed collection has to stop it. Ending the card
    // does nothing when the screen reply does not hold it.
    if (!result) {
        generating_ = false;
        if (liveDraft_) {
            liveDraft_->stop();
            liveDraft_.reset();
        }
        const auto failure = result.error();
        Log::write("Screen reply: context not collected — " + failure.errorDescription());
        return reportFailure(InterfaceText::written([failure] { return failure.errorDescription(); }), false,
                             false, true);
    }
    run->context = std::move(*result);
    startRequest(run);
}

void ScreenReplyCoordinator::startRequest(const std::shared_ptr<Run>& run) {
    const ScreenContext& context = *run->context;
    run->profile = ReplyProfiles::profile(context.category);
    run->redactions = context.redactedSecrets;
    Log::write("Screen reply: profile " + context.appName + " — " +
               std::string(ReplyProfile::rawValue(run->profile.medium)) + "/" +
               std::string(ReplyProfile::rawValue(run->profile.tone)) + "/" +
               std::string(ReplyProfile::rawValue(run->profile.length)) + " (from category)");
    const FocusedFieldSnapshot field = services_.probeField(context.targetPID);
    const bool sourceFront = field.frontmostPID && *field.frontmostPID == context.targetPID;
    // Settled once for the whole run: the reply is previewed while it streams if the target is in
    // front and its focused field is neither editable nor secure.
    run->streamPreview = sourceFront && !field.isEditableTextField && !field.isSecure;
    Log::write("Screen reply preview: source-front=" + flag(sourceFront) +
               " editable=" + flag(field.isEditableTextField) + " secure=" + flag(field.isSecure));
    run->draft = liveDraft_;
    stopDraftWhenDisallowed(run);
    ScreenReplyActivity::shared().begin(ScreenReplyActivityPhase::waiting, screenReplyOwner());
    run->startedAt = platform::Clock::active().uptime();

    auto finished =
        current(run, [this, run](RequestOutcome outcome) { replyFinished(run, std::move(outcome)); });
    auto read = current(run, [this, run](std::size_t hidden) { requestRead(run, hidden); });
    CancelRequest cancelRequest;
    // The action turn takes no streaming callback, and run() started no draft for such an intent,
    // so its reply appears in one piece at the end.
    if (run->answerRoute == ScreenCommandRoute::personalCodex &&
        CodexTaskModes::detect(run->intent) != CodexTaskMode::textOnly) {
        cancelRequest = services_.runActionTurn(context, run->intent, run->profile, run->kind,
                                                std::move(read), std::move(finished));
    } else {
        cancelRequest = services_.performReply(
            context, run->intent, run->profile, run->kind, run->answerRoute, std::move(read),
            current(run, [this, run](const std::string& text) { replyStreamed(run, text); }),
            std::move(finished));
    }
    // The request may have answered already (it could not start); then nothing is left to cancel.
    if (generation_ == run->generation && generating_) {
        cancelActiveTask_ = std::move(cancelRequest);
    }
}

// What hides in a request: the context's own redactions and those its reading found in the rest, which
// come before its answer.
void ScreenReplyCoordinator::requestRead(const std::shared_ptr<Run>& run, std::size_t hidden) {
    // A higher count can rule out a draft that the context alone allowed, so the test from
    // startRequest() is repeated.
    run->redactions += hidden;
    stopDraftWhenDisallowed(run);
}

void ScreenReplyCoordinator::stopDraftWhenDisallowed(const std::shared_ptr<Run>& run) {
    const ScreenContext& context = *run->context;
    if (run->draft && !ScreenReplyFinalReply::allowsLiveDraft(context.source, run->kind, context.wasTruncated,
                                                              run->redactions)) {
        run->draft->stop();
        // Both pointers are dropped, so streaming and finishing go on as if no draft had been
        // started.
        run->draft.reset();
        liveDraft_.reset();
    }
}

void ScreenReplyCoordinator::replyStreamed(const std::shared_ptr<Run>& run, const std::string& text) {
    // generation_ does not change when a run ends by itself, so this flag stops text that arrives
    // after the end.
    if (!generating_) {
        return;
    }
    ScreenReplyActivity::shared().begin(ScreenReplyActivityPhase::writing, screenReplyOwner());
    if (run->draft) {
        run->draft->update(text);
    }
    const ScreenContext& context = *run->context;
    // The front application is looked up for each piece of text: if the person switches away, the
    // preview stops updating, and it goes on with the next piece after they return.
    if (!run->streamPreview || platform::Desktop::current().workspace().frontmostPid() != context.targetPID) {
        return;
    }
    services_.showStreaming(text, context.caption(), [alive = std::weak_ptr<int>(alive_), this] {
        if (alive.lock()) {
            cancel();
        }
    });
    if (!run->firstVisible) {
        run->firstVisible = true;
        const double elapsed = platform::Clock::active().uptime() - run->startedAt;
        Log::write("Screen reply: first visible text in " +
                   std::to_string(static_cast<long long>(elapsed * 1000)) + " ms");
    }
}

void ScreenReplyCoordinator::replyFinished(const std::shared_ptr<Run>& run, RequestOutcome outcome) {
    // The request is over, so a later cancel() must not call its cancel function.
    cancelActiveTask_ = nullptr;
    if (!outcome) {
        // Asked before the draft is stopped. True means that text may already stand in the field,
        // and the message then gains a second sentence that says so.
        const bool partial = run->draft && run->draft->attempted();
        if (run->draft) {
            run->draft->stop();
        }
        liveDraft_.reset();
        generating_ = false;
        InterfaceText message = outcome.error().message;
        if (partial) {
            message = InterfaceText::written([failure = message] {
                return failure.resolved() + " " +
                       Localization::string(
                           "reply.draft.interrupted",
                           "Часть ответа могла остаться в поле. Это незавершённый черновик.");
            });
        }
        return reportFailure(message, partial, outcome.error().showsSettings, true);
    }
    const ScreenContext& context = *run->context;
    // The name check comes before finalize(), so the draft and the preview both get the final
    // reply built from the checked text.
    const QuickReplyResult guarded =
        ReplyPersonalizationGuard::check(*outcome, context.source, run->kind, run->profile.signature);
    if (guarded.reply != outcome->reply) {
        Log::write("Screen reply: unconfirmed name removed locally");
    }
    run->finalReply = ScreenReplyFinalReply::finalize(guarded, context, run->intent, run->kind,
                                                      run->redactions, services_.newNumbers);
    if (!run->draft) {
        return draftFinished(run, ScreenReplyDraftOutcome::unavailable());
    }
    // A reply that waits for confirmation or carries actions must not be completed by the draft on
    // its own.
    const bool canComplete = !run->finalReply.needsConfirmation && run->finalReply.actions.empty();
    // generating_ stays true while the draft finishes, so a new command in that time still cancels
    // this run, and the draft's answer is dropped.
    run->draft->finish(run->finalReply.reply, canComplete,
                       current(run, [this, run](ScreenReplyDraftOutcome draftOutcome) {
                           draftFinished(run, draftOutcome);
                       }));
}

// Common end of a successful request, with or without a draft. For delivered, the text already
// stands in the field and just a log line is written; preview opens the result window and tells it
// whether the draft was partial.
void ScreenReplyCoordinator::draftFinished(const std::shared_ptr<Run>& run, ScreenReplyDraftOutcome outcome) {
    liveDraft_.reset();
    generating_ = false;
    const ScreenContext& context = *run->context;
    switch (outcome.kind) {
    case ScreenReplyDraftOutcome::Kind::unavailable:
        deliverWithoutDraft(run);
        break;
    case ScreenReplyDraftOutcome::Kind::delivered:
        Log::write("Screen reply draft: complete, verified UTF16=" +
                   std::to_string(platform::Text::utf16Length(run->finalReply.reply)));
        break;
    case ScreenReplyDraftOutcome::Kind::preview:
        services_.presentScreenReply(run->finalReply, context.targetPID, context.caption(), run->redactions,
                                     outcome.partial, true);
        break;
    }
    ScreenReplyActivity::shared().end(screenReplyOwner());
    services_.showSucceeded();
}

void ScreenReplyCoordinator::deliverWithoutDraft(const std::shared_ptr<Run>& run) {
    const ScreenContext& context = *run->context;
    const QuickReplyResult& reply = run->finalReply;
    const bool autoInsert = ScreenReplyAutoInsertPolicy::isEnabled();
    // Probed again, since the focus may have moved after startRequest(). With automatic insertion
    // off the field is not probed at all.
    const FocusedFieldSnapshot field =
        autoInsert ? services_.probeField(context.targetPID) : FocusedFieldSnapshot::notProbed();
    const bool empty = platform::Text::trimmed(reply.reply).empty();
    // Gets the same inputs as decide() below, so that the logged reason fits the choice; change
    // both calls together.
    const std::string reason = ScreenReplyDeliveryDecision::reason(autoInsert, context.targetPID, field,
                                                                   reply.needsConfirmation, empty);
    if (ScreenReplyDeliveryDecision::decide(autoInsert, context.targetPID, field, reply.needsConfirmation,
                                            empty) == ScreenReplyDelivery::insertIntoField) {
        // Closes a preview that streaming may have opened, before the reply is pasted.
        services_.closeResultWindow();
        Log::write("Screen reply: " + reason + " — " + Log::userText(reply.reply));
        services_.pasteReply(reply.reply);
        return;
    }
    Log::write("Screen reply: preview — " + reason);
    services_.presentScreenReply(reply, context.targetPID, context.caption(), run->redactions, false, false);
}

void ScreenReplyCoordinator::cancel() {
    // Raised first, so that a callback set off by cancelRequest() is already out of date. Context
    // collection leaves no cancel function here; its result is dropped by the same number.
    ++generation_;
    // Taken out of the member before the call, so that a nested cancel() cannot run it twice;
    // moving alone does not promise an empty callable, hence the explicit null.
    if (auto cancelRequest = std::move(cancelActiveTask_)) {
        cancelActiveTask_ = nullptr;
        cancelRequest();
    }
    generating_ = false;
    if (liveDraft_) {
        liveDraft_->stop();
        liveDraft_.reset();
    }
    ScreenReplyActivity::shared().end(screenReplyOwner());
    services_.closeResultWindow();
}

} // namespace marlet
