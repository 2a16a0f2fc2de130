/*
 * Runs Codex turns on a worker queue and brings their results back to the caller's queue. Each way
 * of starting a turn ends in the run() that takes a MakeTurn: it checks consent, finds the
 * executable, queues the session and starts a timer, then returns the task by which the turn can
 * be stopped. Refusals made before queuing call the completion directly, inside run(), and return
 * null. runScreenReply() also parses the answer into a reply.
 */
#include "ai/CodexAppServerClient.hpp"

#include "ai/CloudConsent.hpp"
#include "ai/CodexAppServerSession.hpp"
#include "ai/CodexExecutable.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

CodexAppServerClient::CodexAppServerClient()
    : worker_("com.marlet.codex-app-server", platform::QualityOfService::userInitiated) {}

CodexAppServerClient& CodexAppServerClient::shared() {
    return platform::Platform::current().shared<CodexAppServerClient>();
}

// The turn is already made, so the maker just copies it out and there is no reading to report.
std::shared_ptr<CodexAppServerTask> CodexAppServerClient::run(CodexTurn turn,
                                                              platform::DispatchQueue& callbackQueue,
                                                              OnPartial onPartial, Completion completion,
                                                              double timeout) {
    return run([turn = std::move(turn)] { return turn; }, nullptr, callbackQueue, std::move(onPartial),
               std::move(completion), timeout);
}

std::shared_ptr<CodexAppServerTask> CodexAppServerClient::run(MakeTurn makeTurn, OnRead onRead,
                                                              platform::DispatchQueue& callbackQueue,
                                                              OnPartial onPartial, Completion completion,
                                                              double timeout) {
    // Checked before anything else, so without consent the executable is not even looked for. The
    // completion may run before the caller has the return value.
    if (auto consent = CloudConsent::requireConsent(CloudRecipient::openAIChatGPT); !consent) {
        completion(std::unexpected(AIError(consent.error())));
        return nullptr;
    }
    auto executable = CodexExecutable::locate();
    if (!executable) {
        completion(std::unexpected(AIError(CodexBridgeError::executableNotFound())));
        return nullptr;
    }
    auto task = std::make_shared<CodexAppServerTask>();
    CodexAppServerSession::OnDelta wrapper;
    if (onPartial) {
        // The queue is held by reference here and in the worker's block, so it must outlive the
        // turn.
        wrapper = [&callbackQueue, onPartial = std::move(onPartial),
                   weak = std::weak_ptr<CodexAppServerTask>(task)](const std::string& text) {
            callbackQueue.async([onPartial, weak, text] {
                // Looked at when the text is delivered, not when it is queued, so text still
                // waiting when the task is stopped is dropped.
                auto task = weak.lock();
                if (task && !task->stopReason()) {
                    onPartial(text);
                }
            });
        };
    }
    worker_.async([&callbackQueue, executable = std::move(*executable), makeTurn = std::move(makeTurn),
                   onRead = std::move(onRead), task, wrapper = std::move(wrapper),
                   completion = std::move(completion)]() mutable {
        // Made on the worker, so preparing the turn does not hold up the caller.
        CodexTurn turn = makeTurn();
        if (onRead) {
            // The secrets are copied out before the turn moves into the session, and queued before
            // launch, ahead of any partial text and the answer.
            callbackQueue.async(
                [onRead = std::move(onRead), hidden = turn.hiddenSecrets] { onRead(hidden); });
        }
        CodexAppServerSession session(std::move(executable), std::move(turn), task, std::move(wrapper));
        auto answer = session.launch();
        callbackQueue.async([completion = std::move(completion), answer = std::move(answer)]() mutable {
            completion(std::move(answer));
        });
    });
    // Counted from now: a turn waiting behind another spends its time waiting too.
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .asyncAfter(timeout, [weak = std::weak_ptr<CodexAppServerTask>(task)] {
            // Held weakly, so the timer does not keep a finished task alive. With a timeout of 60
            // seconds, a turn that waited 40 has 20 left.
            if (auto task = weak.lock()) {
                task->stop(CodexAppServerTask::StopReason::timedOut);
            }
        });
    return task;
}

std::shared_ptr<CodexAppServerTask> CodexAppServerClient::runPlan(const AIPromptPlan& plan,
                                                                  platform::DispatchQueue& callbackQueue,
                                                                  OnPartial onPartial, Completion completion,
                                                                  double timeout) {
    return run(CodexTurn::fromPlan(plan), callbackQueue, std::move(onPartial), std::move(completion),
               timeout);
}

std::shared_ptr<CodexAppServerTask>
CodexAppServerClient::runScreenReply(const std::string& screenContext, const std::string& spokenIntent,
                                     std::optional<ScreenContextSource> source, const ReplyProfile& profile,
                                     ReplyTaskKind kind, OnRead onRead, ScreenReplyCompletion completion) {
    const auto mode = CodexTaskModes::detect(spokenIntent);
    // Captures copies, also of the reference parameters, because the maker runs on the worker and
    // may outlast this call.
    return run(
        [=] { return CodexTurn::screenReply(screenContext, spokenIntent, source, profile, kind, mode); },
        std::move(onRead), platform::DispatchQueue::main(), nullptr,
        [completion = std::move(completion)](Answer answer) {
            if (!answer) {
                completion(std::unexpected(std::move(answer.error())));
            } else {
                completion(parseScreenReply(*answer));
            }
        },
        screenReplyTimeout);
}

CodexAppServerClient::ScreenReplyOutcome CodexAppServerClient::parseScreenReply(std::string_view answer) {
    const auto invalid = std::unexpected(AIError(CodexBridgeError::invalidResponse()));
    auto parsed = platform::parseJson(answer);
    auto decoded = parsed ? QuickReplyResult::decode(*parsed) : std::nullopt;
    // The reply is tested trimmed but returned as written. Its length is counted in graphemes, so
    // an emoji of several code points counts once.
    if (!decoded || platform::Text::trimmed(decoded->reply).empty() ||
        platform::Text::graphemeCount(decoded->reply) > screenReplyLimit) {
        return invalid;
    }
    if (decoded->actions.empty()) {
        return *decoded;
    }
    const std::string note =
        Localization::format("codex.actionsFound", "Найдено предложений: %d. Пока ничего не выполнено.",
                             {static_cast<std::int64_t>(decoded->actions.size())});
    // Joins the answer's own warning and the note with one space and leaves out a blank part: with
    // 3 actions and no warning, the note about 3 proposals stands alone.
    std::string warning;
    for (auto part : {platform::Text::trimmed(decoded->warning), platform::Text::trimmed(note)}) {
        if (!part.empty()) {
            warning += (warning.empty() ? "" : " ") + std::string(part);
        }
    }
    // Set whatever the answer said, since a reply with proposals needs the person's confirmation.
    decoded->needsConfirmation = true;
    // Replaced only after the loop, whose first part is a view into the old warning.
    decoded->warning = std::move(warning);
    return *decoded;
}

} // namespace marlet
