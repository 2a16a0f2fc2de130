/*
 * Sends a gateway request over HTTP and turns its event stream into text pieces and one final
 * outcome. A caller of start gets a GatewayCall at once, and the stream behind it is created
 * later, when AIProvider delivers the built request. Network events are handled on one shared
 * queue, where bytes are parsed, events decoded and results posted to the callback queue. Each
 * ending met there goes through finish, which lets only the first one out.
 */
#include "ai/GatewayStream.hpp"

#include "ai/AIProvider.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

// The queue every stream's network events are handled on, one at a time.
struct GatewayStreamQueue {
    platform::DispatchQueue queue{"com.marlet.gateway-stream"};
};

// Covers the time between start returning and the stream existing. The mutex makes the flag and
// the pointer one decision: either cancel finds the stream and stops it, or requestReady finds the
// flag and never creates one.
class GatewayCall final : public AICall {
public:
    void cancel() override {
        std::shared_ptr<GatewayStream> stream;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            stream = stream_;
        }
        // Called on the copy after the lock is released, so mutex_ is not held while the HTTP task
        // is being cancelled.
        if (stream) {
            stream->cancel();
        }
    }

    // The stream for a ready request, or none (and the cancelled outcome) when cancelled first.
    void requestReady(platform::Http::Request request, GatewayStream::OnDelta onDelta,
                      GatewayStream::Completion completion, double timeout) {
        // Held until stream_ is set, so a cancel arriving during creation waits and then finds the
        // stream instead of a null pointer.
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            platform::DispatchQueue::main().async([completion = std::move(completion)] {
                completion(std::unexpected(AIError(GatewayStreamError::cancelled())));
            });
            return;
        }
        stream_ = GatewayStream::create(std::move(request), platform::DispatchQueue::main(),
                                        std::move(onDelta), std::move(completion), timeout);
    }

private:
    std::mutex mutex_;
    bool cancelled_ = false;
    std::shared_ptr<GatewayStream> stream_;
};

} // namespace

GatewayStream::GatewayStream(platform::DispatchQueue& callbackQueue, OnDelta onDelta, Completion completion)
    : callbackQueue_(callbackQueue), onDelta_(std::move(onDelta)), completion_(std::move(completion)) {}

std::shared_ptr<AICall> GatewayStream::start(std::string_view operationPath,
                                             const ContextHygiene::RedactedPayload& body, OnDelta onDelta,
                                             Completion completion, double timeout) {
    auto call = std::make_shared<GatewayCall>();
    AIProvider::makeRequest(operationPath, body, AIProvider::makeIdempotencyKey(), timeout,
                            [call, onDelta = std::move(onDelta), completion = std::move(completion),
                             timeout](AIProvider::RequestResult request) mutable {
                                if (!request) {
                                    // Posted even if the request fails at once, so the caller
                                    // hears of it on the main queue and not from inside start.
                                    platform::DispatchQueue::main().async(
                                        [completion = std::move(completion), error = request.error()] {
                                            completion(std::unexpected(error));
                                        });
                                    return;
                                }
                                call->requestReady(std::move(*request), std::move(onDelta),
                                                   std::move(completion), timeout);
                            });
    return call;
}

std::shared_ptr<GatewayStream> GatewayStream::create(platform::Http::Request request,
                                                     platform::DispatchQueue& callbackQueue, OnDelta onDelta,
                                                     Completion completion, double timeout,
                                                     platform::Http& http) {
    auto stream = std::make_shared<GatewayStream>(callbackQueue, std::move(onDelta), std::move(completion));
    request.timeout = timeout;
    // A quiet stretch between events is not a failure of its own; the timeout set above is the
    // limit that stays.
    request.idleTimeout.reset();
    request.followRedirects = false;
    platform::Http::StreamHandlers handlers;
    // The handlers share ownership of the stream, so it stays alive for events still due even when
    // the caller has dropped its pointer.
    handlers.onResponse = [stream](const platform::Http::Response& head) { stream->received(head); };
    handlers.onData = [stream](std::string bytes) { stream->receivedData(bytes); };
    handlers.onComplete = [stream](std::expected<void, platform::Http::Error> result) {
        stream->completed(result);
    };
    auto& queue = platform::Platform::current().shared<GatewayStreamQueue>().queue;
    auto task = http.stream(std::move(request), queue, std::move(handlers));
    std::lock_guard lock(stream->taskMutex_);
    stream->task_ = std::move(task);
    return stream;
}

// Reports nothing itself: the cancelled outcome is made in completed, from the HTTP error code of
// the ended task. Does nothing when there is no task.
void GatewayStream::cancel() {
    std::shared_ptr<platform::Http::Task> task;
    {
        std::lock_guard lock(taskMutex_);
        task = task_;
    }
    if (task) {
        task->cancel();
    }
}

void GatewayStream::received(const platform::Http::Response& head) {
    statusCode_ = head.status;
}

void GatewayStream::receivedData(const std::string& bytes) {
    if (finished_) {
        return;
    }
    // Any other status carries an error body, not events. It is gathered for completed to parse,
    // up to and including 65536 bytes; one byte more ends the call as an invalid response.
    if (statusCode_ != 200) {
        errorBody_ += bytes;
        if (errorBody_.size() > errorBodyLimit) {
            finish(std::unexpected(AIError(GatewayStreamError::invalidResponse())));
        }
        return;
    }
    // One chunk can yield several events or none, so each is decoded and acted on in turn.
    for (const auto& event : parser_.feed(bytes)) {
        auto decoded = GatewayStreamEvent::decode(event.name, event.data);
        switch (decoded.kind) {
        case GatewayStreamEvent::Kind::started:
        case GatewayStreamEvent::Kind::ignored:
            break;
        case GatewayStreamEvent::Kind::delta:
            if (onDelta_) {
                // The callback is copied, since further pieces will need it. Pieces and the
                // outcome go through the same serial queue, so those posted before finish also
                // arrive before the outcome.
                callbackQueue_.async(
                    [onDelta = onDelta_, text = std::move(decoded.delta)] { onDelta(text); });
            }
            break;
        case GatewayStreamEvent::Kind::completed:
            finish(std::move(decoded.completion));
            break;
        case GatewayStreamEvent::Kind::failed:
            finish(std::unexpected(AIError(AIProviderError::gatewayRefused(decoded.error))));
            break;
        case GatewayStreamEvent::Kind::cancelled:
            finish(std::unexpected(AIError(GatewayStreamError::cancelled())));
            break;
        case GatewayStreamEvent::Kind::malformed:
            finish(std::unexpected(AIError(GatewayStreamError::invalidResponse())));
            break;
        }
        // Events after the outcome in the same chunk are dropped, so no text piece can follow it.
        if (finished_) {
            return;
        }
    }
    // Looked at only after the chunk's events, so a completed event that came out of this chunk
    // wins over an overflow behind it.
    if (parser_.overflowed()) {
        finish(std::unexpected(AIError(GatewayStreamError::invalidResponse())));
    }
}

void GatewayStream::completed(const std::expected<void, platform::Http::Error>& result) {
    {
        // The task's handlers hold the stream; nothing comes after this.
        std::lock_guard lock(taskMutex_);
        task_.reset();
    }
    // An outcome already given stands: finish cancels the task, and the error that this may bring
    // here must not replace the result.
    if (finished_) {
        return;
    }
    if (!result) {
        finish(std::unexpected(AIError(result.error().code == platform::Http::Error::Code::cancelled
                                           ? GatewayStreamError::cancelled()
                                           : GatewayStreamError::transport(result.error().message))));
    } else if (statusCode_ == 200) {
        // The connection closed cleanly, but no completed, failed or cancelled event came first,
        // so any text already passed on is not a whole answer.
        finish(std::unexpected(AIError(GatewayStreamError::streamCut())));
    } else if (auto error = GatewayError::parse(errorBody_)) {
        finish(std::unexpected(AIError(AIProviderError::gatewayRefused(*error))));
    } else {
        finish(std::unexpected(AIError(GatewayStreamError::invalidResponse())));
    }
}

void GatewayStream::finish(GatewayOutcome outcome) {
    if (finished_) {
        return;
    }
    // Set before the completion is moved out, so a later call returns above and never touches the
    // emptied completion_.
    finished_ = true;
    callbackQueue_.async([completion = std::move(completion_), outcome = std::move(outcome)]() mutable {
        completion(std::move(outcome));
    });
    // Stops a transfer that is still running, for instance after a malformed event.
    cancel();
}

} // namespace marlet
