/*
 * Reads a request body on the hygiene queue, then sends it from the main queue, behind a call that
 * can be cancelled at any stage.
 */
#include "ai/ReadBeforeSending.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {

std::shared_ptr<ReadBeforeSending> ReadBeforeSending::start(Read read, Send send, Cancelled cancelled) {
    auto call = std::make_shared<ReadBeforeSending>();
    ContextHygiene::queue().async(
        [call, read = std::move(read), send = std::move(send), cancelled = std::move(cancelled)]() mutable {
            auto body = read();
            platform::DispatchQueue::main().async(
                [call, body = std::move(body), send = std::move(send), cancelled = std::move(cancelled)] {
                    call->sendOnMain(body, send, cancelled);
                });
        });
    return call;
}

void ReadBeforeSending::sendOnMain(const ContextHygiene::RedactedPayload& body, const Send& send,
                                   const Cancelled& cancelled) {
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            cancelled();
            return;
        }
    }
    // Runs without the lock, so a cancel can arrive while the request is being started; it finds
    // no call_ yet and leaves only the flag.
    auto call = send(body);
    std::lock_guard lock(mutex_);
    call_ = std::move(call);
    // Catches that cancel. The null test covers a send that could not start.
    if (cancelled_ && call_) {
        call_->cancel();
    }
}

void ReadBeforeSending::cancel() {
    std::shared_ptr<AICall> call;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        call = call_;
    }
    if (call) {
        call->cancel();
    }
}

} // namespace marlet
