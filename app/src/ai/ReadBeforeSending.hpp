#pragma once

#include "ai/GatewayStream.hpp"
#include "diagnostics/ContextHygiene.hpp"

#include <functional>
#include <memory>
#include <mutex>

namespace marlet {

// A request to an AI service whose body is read for secrets before it goes, off the main thread: the
// call is handed out at once, its body read on ContextHygiene's queue, and the request sent from the
// main queue once it is; a cancel that comes before keeps it from going.
class ReadBeforeSending final : public AICall {
public:
    // On the hygiene queue: the body as the reading leaves it.
    using Read = std::function<ContextHygiene::RedactedPayload()>;
    // On the main queue: the request sent with it, or none when it could not start.
    using Send = std::function<std::shared_ptr<AICall>(const ContextHygiene::RedactedPayload& body)>;
    // On the main queue: what the caller hears of a cancel that came before the request went.
    using Cancelled = std::function<void()>;

    static std::shared_ptr<ReadBeforeSending> start(Read read, Send send, Cancelled cancelled);
    void cancel() override;

private:
    void sendOnMain(const ContextHygiene::RedactedPayload& body, const Send& send,
                    const Cancelled& cancelled);

    std::mutex mutex_;
    bool cancelled_ = false;
    std::shared_ptr<AICall> call_;
};

} // namespace marlet
