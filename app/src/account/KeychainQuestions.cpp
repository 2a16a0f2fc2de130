/*
 * Passes Keychain questions to a handler, one by one, and remembers which are still open. ask
 * records the new questions under the mutex and then posts each to the queue, or runs it in place
 * when there is none; askOne calls the handler and afterwards frees the question to be asked
 * again. The shared instance answers by having the account retry its stored session.
 */
#include "account/KeychainQuestions.hpp"

#include "account/MarletSupabaseAccount.hpp"
#include "common/Log.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <memory>
#include <vector>

namespace marlet {
namespace {

void answerSessionQuestion() {
    // Without a current configuration there is no account, and the question ends with nothing
    // read.
    if (auto account = MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current())) {
        account->retryAfterKeychainAnswer();
    }
}

void answerQuestion(KeychainQuestion question) {
    switch (question) {
    case KeychainQuestion::session:
        answerSessionQuestion();
        break;
    }
}

struct SharedQuestions {
    std::unique_ptr<platform::DispatchQueue> queue = std::make_unique<platform::DispatchQueue>(
        "com.marlet.keychain-questions", platform::QualityOfService::userInitiated);
    // Takes the queue's pointer, so the queue must stay declared above it: members are initialized
    // in that order.
    KeychainQuestions questions{&answerQuestion, queue.get()};
    // The queue ends first, so no question of it outlives its questions.
    ~SharedQuestions() { queue.reset(); }
};

} // namespace

std::string_view label(KeychainQuestion question) {
    switch (question) {
    case KeychainQuestion::session:
        return "the account session";
    }
    return "the account session";
}

KeychainQuestions::KeychainQuestions(Answer answer, platform::DispatchQueue* queue)
    : answer_(std::move(answer)), queue_(queue) {}

KeychainQuestions& KeychainQuestions::shared() {
    return platform::Platform::current().shared<SharedQuestions>().questions;
}

void KeychainQuestions::ask(const std::set<KeychainQuestion>& questions) {
    std::vector<KeychainQuestion> kept;
    {
        std::lock_guard lock(mutex_);
        for (auto question : questions) { // the set keeps the declared order
            // insert reports false for a question still open, which drops the repeat. Two quick
            // calls for the session therefore lead to one dialog.
            if (queued_.insert(question).second) {
                kept.push_back(question);
            }
        }
    }
    // Done with the lock released: without a queue askOne runs right here and takes the same
    // mutex, which would otherwise deadlock.
    for (auto question : kept) {
        if (queue_) {
            queue_->async([this, question] { askOne(question); });
        } else {
            askOne(question);
        }
    }
}

void KeychainQuestions::askOne(KeychainQuestion question) {
    if (queue_) {
        platform::assertOffMainThread();
    }
    Log::write("keychain: asking macOS for " + std::string(label(question)) +
               " off the main thread - the launch and the key tap do not wait for the answer");
    // The handler may wait long for the person, so it runs without the lock, and the question
    // stays in queued_ until it returns.
    answer_(question);
    std::lock_guard lock(mutex_);
    queued_.erase(question);
}

} // namespace marlet
