/*
 * Wraps an HTTP request in a job for the recognition queue and turns its outcome into one Result.
 * When the job's turn comes it is either dropped or handed to the shared Http, and both paths call
 * `done` before the completion, so a slow completion does not hold up the next request.
 */
#include "dictation/RecognitionTransport.hpp"

namespace marlet::RecognitionTransport {
namespace {

using platform::Http;

Result resultOf(std::expected<Http::Response, Http::Error> answer, std::int64_t wait) {
    if (!answer) {
        return Result{std::nullopt, std::nullopt, std::move(answer.error()), wait};
    }
    // The body is moved to its own field; the clear() makes the response's own body surely empty,
    // which a move alone does not promise.
    std::string body = std::move(answer->body);
    answer->body.clear();
    return Result{std::move(body), std::move(*answer), std::nullopt, wait};
}

} // namespace

void send(Http::Request request, Priority priority, std::function<void()> onStart,
          std::function<bool()> shouldStart, Completion completion) {
    RecognitionRequestQueue::shared().submit(
        priority,
        [request = std::move(request), onStart = std::move(onStart), shouldStart = std::move(shouldStart),
         completion = std::move(completion)](std::int64_t wait, RecognitionRequestQueue::Done done) {
            auto& responses = platform::DispatchQueue::global();
            // An empty `shouldStart` means send. A dropped request still has to end its turn, and
            // its completion is posted elsewhere because this code runs on the recognition queue.
            if (shouldStart && !shouldStart()) {
                done();
                responses.async([completion, wait] {
                    completion(Result{std::nullopt, std::nullopt,
                                      Http::Error{Http::Error::Code::cancelled, "cancelled"}, wait});
                });
                return;
            }
            if (onStart) {
                onStart();
            }
            Http::shared().send(request, responses, [done, completion, wait](auto answer) {
                done();
                completion(resultOf(std::move(answer), wait));
            });
        });
}

void beginForeground(const std::string& owner) {
    RecognitionRequestQueue::shared().addForegroundOwner(owner);
}

void endForeground(const std::string& owner) {
    RecognitionRequestQueue::shared().removeForegroundOwner(owner);
}

} // namespace marlet::RecognitionTransport

namespace marlet {

// No error, or another code such as cancelled, gives false.
bool isServerGoneError(const std::optional<platform::Http::Error>& error) {
    using Code = platform::Http::Error::Code;
    return error && (error->code == Code::connectionRefused || error->code == Code::connectionLost);
}

} // namespace marlet
