#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string_view>

namespace marlet::platform {
class DispatchQueue;
} // namespace marlet::platform

namespace marlet {

// The Keychain items whose read may need the person's answer to the system's question.
enum class KeychainQuestion {
    session,
};

// The item's name in log lines.
std::string_view label(KeychainQuestion question);

// Asks the system's Keychain questions off the main thread, one at a time on one serial queue, so
// the person sees one such dialog at a time and the launch and the key tap never wait for it. A
// question already asked and not yet answered is not asked again. Whoever asks does not wait: the
// answer goes to the question's handler, which updates the item's owner.
class KeychainQuestions {
public:
    // Reads the item of one question, letting the dialog wait for the person.
    using Answer = std::function<void(KeychainQuestion)>;

    // Without a queue, a question is asked on the calling thread before `ask` returns.
    KeychainQuestions(Answer answer, platform::DispatchQueue* queue);

    // On "com.marlet.keychain-questions"; the session's answer has the account of the current
    // configuration read its item again.
    static KeychainQuestions& shared();

    // Any thread; returns at once when there is a queue.
    void ask(const std::set<KeychainQuestion>& questions);

private:
    void askOne(KeychainQuestion question);

    const Answer answer_;
    platform::DispatchQueue* const queue_;
    std::mutex mutex_;
    std::set<KeychainQuestion> queued_; // accepted and not yet answered
};

} // namespace marlet
