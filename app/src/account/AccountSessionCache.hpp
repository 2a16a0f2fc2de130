#pragma once

#include "account/StoredSession.hpp"

#include <functional>
#include <mutex>
#include <optional>

namespace marlet {

// The account's session as it knows it: read from its item once, then changed only by the account's
// own writes and by the read after the person answered the Keychain's question. Any thread; the
// read runs outside the cache's lock.
class AccountSessionCache {
public:
    struct Read {
        std::optional<StoredSession> session;
        bool unanswered = false; // the Keychain held the item back for the person's answer
    };

    // The session, read with `read` the first time; a read another thread finished first wins.
    std::optional<StoredSession> session(const std::function<Read()>& read);
    bool awaitingAnswer() const;
    // Read, and not waiting any more.
    void store(const StoredSession& session);
    void clear();
    // Takes the read made after the person's answer; false, and nothing changed, when no answer was
    // awaited any more.
    bool settleAnswer(const std::optional<StoredSession>& session);

private:
    mutable std::mutex mutex_;
    bool loaded_ = false;
    bool awaitingAnswer_ = false; // never with a session
    std::optional<StoredSession> session_;
};

} // namespace marlet
