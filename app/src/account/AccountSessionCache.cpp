/*
 * Keeps one session behind a mutex and fills it through the caller's function on first use. Later
 * writes replace the value and end the waiting for an answer, so a slow read that finishes after
 * them changes nothing.
 */
#include "account/AccountSessionCache.hpp"

namespace marlet {

std::optional<StoredSession> AccountSessionCache::session(const std::function<Read()>& read) {
    {
        std::lock_guard lock(mutex_);
        if (loaded_) {
            return session_;
        }
    }
    // Two threads may both get here and read. The second look at loaded_ below keeps whatever came
    // first, be it the other read, a store or a clear.
    Read result = read();
    std::lock_guard lock(mutex_);
    if (!loaded_) {
        loaded_ = true;
        session_ = std::move(result.session);
        awaitingAnswer_ = result.unanswered && !session_;
    }
    return session_;
}

bool AccountSessionCache::awaitingAnswer() const {
    std::lock_guard lock(mutex_);
    return awaitingAnswer_;
}

void AccountSessionCache::store(const StoredSession& session) {
    std::lock_guard lock(mutex_);
    session_ = session;
    loaded_ = true;
    awaitingAnswer_ = false;
}

void AccountSessionCache::clear() {
    std::lock_guard lock(mutex_);
    session_.reset();
    loaded_ = true;
    awaitingAnswer_ = false;
}

bool AccountSessionCache::settleAnswer(const std::optional<StoredSession>& session) {
    std::lock_guard lock(mutex_);
    // A store or clear made during the person's answer has already dropped the flag, so the late
    // read cannot overwrite it.
    if (!awaitingAnswer_) {
        return false;
    }
    awaitingAnswer_ = false;
    session_ = session;
    return true;
}

} // namespace marlet
