#pragma once

#include "ai/AIErrors.hpp"
#include "ai/GatewayStreamEvent.hpp"
#include "ai/SSEParser.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace marlet {

namespace platform {
class DispatchQueue;
}

// A running cloud AI call, whichever route it takes.
class AICall {
public:
    virtual ~AICall() = default;
    virtual void cancel() = 0;
};

using GatewayOutcome = std::expected<GatewayCompletion, AIError>;

// One gateway request and its event stream: text pieces as they come, then exactly one outcome.
// Nothing arrives after the outcome. The request's time limit bounds the whole exchange.
class GatewayStream : public std::enable_shared_from_this<GatewayStream> {
public:
    using OnDelta = std::function<void(const std::string&)>;
    using Completion = std::function<void(GatewayOutcome)>;

    // A line or an event of the stream, and the body of an error answer, may be no longer.
    static constexpr std::size_t lineLimit = SSEParser::defaultLimit;
    static constexpr std::size_t errorBodyLimit = 64 * 1024;

    // Builds the request with a fresh idempotency key; every callback comes on the main queue,
    // never before this returns.
    static std::shared_ptr<AICall> start(std::string_view operationPath,
                                         const ContextHygiene::RedactedPayload& body, OnDelta onDelta,
                                         Completion completion, double timeout);
    // Sends `request` at once; callbacks on `callbackQueue`, which must be serial and outlive the stream.
    static std::shared_ptr<GatewayStream> create(platform::Http::Request request,
                                                 platform::DispatchQueue& callbackQueue, OnDelta onDelta,
                                                 Completion completion, double timeout,
                                                 platform::Http& http = platform::Http::shared());
    void cancel();

    GatewayStream(platform::DispatchQueue& callbackQueue, OnDelta onDelta,
                  Completion completion); // use create

private:
    void received(const platform::Http::Response& head);
    void receivedData(const std::string& bytes);
    void completed(const std::expected<void, platform::Http::Error>& result);
    void finish(GatewayOutcome outcome);

    platform::DispatchQueue& callbackQueue_;
    OnDelta onDelta_;
    Completion completion_;
    // Touched only on the streams' own queue.
    SSEParser parser_{lineLimit};
    int statusCode_ = 0;
    std::string errorBody_;
    bool finished_ = false;
    std::mutex taskMutex_;
    std::shared_ptr<platform::Http::Task> task_;
};

} // namespace marlet
