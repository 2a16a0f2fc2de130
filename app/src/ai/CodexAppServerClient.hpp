#pragma once

#include "ai/AIErrors.hpp"
#include "ai/AIPromptPlan.hpp"
#include "ai/CodexAppServerTask.hpp"
#include "ai/CodexTurn.hpp"
#include "ai/QuickReplyResult.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Runs the app's turns on the person's Codex one after another, on a queue of its own, with consent
// checked and a time limit on each.
class CodexAppServerClient {
public:
    using Answer = std::expected<std::string, AIError>;
    using Completion = std::function<void(Answer)>;
    using OnPartial = std::function<void(const std::string&)>;
    using ScreenReplyOutcome = std::expected<QuickReplyResult, AIError>;
    using ScreenReplyCompletion = std::function<void(ScreenReplyOutcome)>;

    static constexpr double screenReplyTimeout = 55;
    // A screen reply's text may hold no more characters.
    static constexpr std::size_t screenReplyLimit = 8000;

    CodexAppServerClient();
    static CodexAppServerClient& shared();

    // None when nothing started: the completion has then been called already, on this thread. The
    // partial answers and the completion come on `callbackQueue`; no partial answer after a stop.
    std::shared_ptr<CodexAppServerTask> run(CodexTurn turn, platform::DispatchQueue& callbackQueue,
                                            OnPartial onPartial, Completion completion, double timeout);
    // The same for a turn made on the client's queue, where its texts are read; `onRead` hears how many
    // secrets the reading hid, on `callbackQueue`, before the answer.
    using MakeTurn = std::function<CodexTurn()>;
    using OnRead = std::function<void(std::size_t hidden)>;
    std::shared_ptr<CodexAppServerTask> run(MakeTurn makeTurn, OnRead onRead,
                                            platform::DispatchQueue& callbackQueue, OnPartial onPartial,
                                            Completion completion, double timeout);
    std::shared_ptr<CodexAppServerTask> runPlan(const AIPromptPlan& plan,
                                                platform::DispatchQueue& callbackQueue, OnPartial onPartial,
                                                Completion completion, double timeout);
    // Answers on the main queue; `screenContext` as the screen context's reading left it.
    std::shared_ptr<CodexAppServerTask> runScreenReply(const std::string& screenContext,
                                                       const std::string& spokenIntent,
                                                       std::optional<ScreenContextSource> source,
                                                       const ReplyProfile& profile, ReplyTaskKind kind,
                                                       OnRead onRead, ScreenReplyCompletion completion);

    static ScreenReplyOutcome parseScreenReply(std::string_view answer);

private:
    platform::DispatchQueue worker_;
};

} // namespace marlet
