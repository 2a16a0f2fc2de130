/*
 * Owns the signed-in session: it reads it from the secure store, hands out its access token,
 * renews it before it expires and removes it at sign-out. Token requests and the timer meet in
 * joinOrStartRefresh, which lets one refresh run and queues the others as waiters. stateMutex_
 * guards the refresh state and the writes to the store, and sessionRevision_ rises with each
 * stored or forgotten session, so a refresh begun for an older one cannot overwrite it. Waiters
 * and completions are called after that lock is released, since they may call back into the
 * account.
 */
#include "account/MarletSupabaseAccount.hpp"

#include "account/AccountExchange.hpp"
#include "account/AccountRequests.hpp"
#include "account/KeychainQuestions.hpp"
#include "account/MarletSupabaseKeychainStore.hpp"
#include "account/RefreshFlight.hpp"
#include "account/TokenEndpointRecords.hpp"
#include "account/TokenResponseChecks.hpp"
#include "common/AppIdentity.hpp"
#include "common/KeychainInteraction.hpp"
#include "common/Log.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <map>

namespace marlet {
namespace {

// Per platform, so each test starts with no accounts.
struct AccountTable {
    std::mutex mutex;
    std::map<MarletSupabaseConfiguration, std::shared_ptr<MarletSupabaseAccount>> accounts;
};

// A token handed out lasts at least this long; a refresh is planned this long before the expiry.
constexpr double tokenMargin = 60;
constexpr double refreshLead = 300;
// The wait before the next try, by the failed refreshes before it.
constexpr double retryDelays[] = {60, 120, 240, 480, 900};
// The last index of retryDelays, to be changed along with it. Failures in a row wait 60, 120, 240,
// 480 and then 900 s, and stay at 900.
constexpr int lastRetryAttempt = 4;

platform::DispatchQueue& refreshQueue() {
    return platform::DispatchQueue::global(platform::QualityOfService::utility);
}

} // namespace

MarletSupabaseAccount::Services MarletSupabaseAccount::liveServices() {
    Services services;
    services.store = std::make_shared<MarletSupabaseKeychainStore>();
    services.http = &platform::Http::shared();
    services.networkQueue = &AccountExchange::networkQueue();
    // Built from http, so it has to come after that pointer is set.
    services.sendRefresh = RefreshFlight::over(*services.http);
    services.now = [] { return platform::Clock::active().now(); };
    services.callbackScheme = AppIdentity::callbackURLScheme();
    services.askSessionQuestion = [] { KeychainQuestions::shared().ask({KeychainQuestion::session}); };
    return services;
}

std::shared_ptr<MarletSupabaseAccount>
MarletSupabaseAccount::shared(const std::optional<MarletSupabaseConfiguration>& configuration) {
    if (!configuration) {
        return nullptr;
    }
    auto& table = platform::Platform::current().shared<AccountTable>();
    std::lock_guard lock(table.mutex);
    // The lookup inserts an empty pointer for a new configuration, and the table's lock is held
    // until it is filled. Two threads asking at once therefore share one account, with one refresh
    // state.
    auto& account = table.accounts[*configuration];
    if (!account) {
        account = std::make_shared<MarletSupabaseAccount>(*configuration, liveServices());
    }
    return account;
}

// signIn_ just keeps the reference to this account, which is not complete yet. The account must be
// owned by a shared_ptr, as its callbacks rely on weak_from_this and shared_from_this.
MarletSupabaseAccount::MarletSupabaseAccount(MarletSupabaseConfiguration configuration, Services services)
    : configuration_(std::move(configuration)), services_(std::move(services)), signIn_(*this) {}

MarletSupabaseAccount::~MarletSupabaseAccount() {
    if (refreshWorkItem_) {
        refreshWorkItem_->cancel();
    }
}

std::optional<StoredSession> MarletSupabaseAccount::cachedSession() {
    // Uses the cache's own lock, not stateMutex_, so it may be called with stateMutex_ held, as
    // several methods here do. The first read runs through quietly, whose result tells whether the
    // item was held back for an answer.
    return cache_.session([this] {
        AccountSessionCache::Read read;
        read.unanswered = KeychainInteraction::quietly([&] { read.session = loadStoredSession(); });
        return read;
    });
}

std::optional<StoredSession> MarletSupabaseAccount::loadStoredSession() {
    using namespace TokenResponseChecks;
    const auto loaded = services_.store->load();
    // A failed load, an absent item and one larger than bodyLimit all count as no session. The
    // size is checked before the data is decoded.
    if (!loaded || !*loaded || (*loaded)->size() > bodyLimit) {
        return std::nullopt;
    }
    auto session = StoredSession::decoded(**loaded);
    // What was stored is checked again field by field, so a damaged item reads as signed out and
    // its tokens do not reach a request header.
    if (!session || !isAcceptableToken(session->accessToken, accessTokenLimit) ||
        !isAcceptableToken(session->refreshToken, refreshTokenLimit) || !canonicalUUID(session->userID) ||
        !isAcceptableEmail(session->email)) {
        return std::nullopt;
    }
    return session;
}

double MarletSupabaseAccount::remaining(const StoredSession& session) const {
    // Seconds left, negative once the token has expired.
    return session.expiresAt - services_.now().sinceReference;
}

bool MarletSupabaseAccount::isSignedIn() {
    return cachedSession().has_value();
}

std::optional<std::string> MarletSupabaseAccount::email() {
    auto session = cachedSession();
    return session ? std::optional(session->email) : std::nullopt;
}

std::optional<std::string> MarletSupabaseAccount::userID() {
    auto session = cachedSession();
    return session ? std::optional(session->userID) : std::nullopt;
}

bool MarletSupabaseAccount::awaitsKeychainAnswer() {
    // Called for its effect: the flag has a meaning only after the item was read once, and would
    // still be false before that.
    cachedSession();
    return cache_.awaitingAnswer();
}

void MarletSupabaseAccount::startMaintenance() {
    {
        std::lock_guard lock(stateMutex_);
        // exchange returns the earlier value, so the first call goes on and later ones return.
        if (std::exchange(maintenanceStarted_, true)) {
            return;
        }
    }
    refreshQueue().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->restoreAtLaunch();
        }
    });
}

void MarletSupabaseAccount::restoreAtLaunch() {
    const auto session = cachedSession();
    if (!session) {
        if (cache_.awaitingAnswer()) {
            services_.askSessionQuestion();
        }
        return;
    }
    Log::write("account/session: restored the Supabase session from Keychain at launch");
    // With 3600 s left the refresh is planned in 3300 s; with 200 s left the difference is
    // negative and it runs after 1 s.
    scheduleRefresh(std::max(remaining(*session) - refreshLead, 1.0));
}

void MarletSupabaseAccount::retryAfterKeychainAnswer() {
    // Lets one retry at a time read the item. A second one waits here, then finds the question
    // settled and leaves without another dialog.
    std::lock_guard answer(answerMutex_);
    if (!cache_.awaitingAnswer()) {
        return;
    }
    // Read without quietly, unlike the first time, so the system may show its question.
    // stateMutex_ is not held, which keeps the rest of the account usable meanwhile.
    const auto session = loadStoredSession(); // may wait for the person's answer
    if (!cache_.settleAnswer(session)) {
        return;
    }
    if (session) {
        Log::write("account/session: restored the Supabase session from Keychain after macOS released it");
    }
    bool started = false;
    {
        std::lock_guard lock(stateMutex_);
        started = maintenanceStarted_;
    }
    // Before startMaintenance there is no timer to set; the launch restore will find the session
    // in the cache and plan the refresh itself.
    if (started && session) {
        scheduleRefresh(std::max(remaining(*session) - refreshLead, 1.0));
    }
}

std::expected<bool, MarletSupabaseAccountError>
MarletSupabaseAccount::storeSession(const StoredSession& session, std::uint64_t expectedRevision,
                                    bool force) {
    const auto data = session.encoded();
    if (!data) {
        return std::unexpected(MarletSupabaseAccountError::invalidResponse);
    }
    LetGo letGo;
    {
        std::lock_guard lock(stateMutex_);
        // True means stored, false means that another session or a sign-out came in between, and
        // an error means that nothing was stored. A refresh that began at revision 4 and ends at
        // revision 5 gets false here.
        if (!force && expectedRevision != sessionRevision_) {
            return false;
        }
        // Saved before the cache and the revision change, so a failed save leaves the account on
        // its earlier session.
        if (!services_.store->save(*data)) {
            return std::unexpected(MarletSupabaseAccountError::secureStorageUnavailable);
        }
        cache_.store(session);
        ++sessionRevision_;
        if (force) {
            letGo = letGoOfRefreshLocked(); // a refresh of the session this one replaces
        }
    }
    // Both calls come after the lock is released: scheduleRefresh takes it again, and waiters may
    // call back into the account.
    scheduleRefresh(std::max(remaining(session) - refreshLead, 1.0));
    tellLetGo(letGo);
    return true;
}

void MarletSupabaseAccount::scheduleRefresh(double delay) {
    if (!cachedSession()) {
        return;
    }
    // Holds the account weakly, so a planned refresh does not keep it alive for the length of the
    // delay.
    auto item = platform::WorkItem::make([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->refreshSession();
        }
    });
    {
        std::lock_guard lock(stateMutex_);
        // A new plan replaces the earlier one, so at most one timer is kept.
        if (refreshWorkItem_) {
            refreshWorkItem_->cancel();
        }
        refreshWorkItem_ = item;
    }
    refreshQueue().asyncAfter(std::max(delay, 1.0), item);
}

MarletSupabaseAccount::RefreshStart
MarletSupabaseAccount::joinOrStartRefresh(Waiter waiter, RefreshAttempt& attempt,
                                          std::shared_ptr<RefreshFlight>& flight) {
    std::lock_guard lock(stateMutex_);
    // A caller that joins leaves just its waiter behind; attempt and flight stay untouched and
    // must not be used by it.
    if (refreshActive_) {
        refreshWaiters_.push_back(std::move(waiter));
        return RefreshStart::joined;
    }
    auto current = cachedSession();
    if (!current) {
        return RefreshStart::noSession;
    }
    attempt.session = std::move(*current);
    refreshActive_ = true;
    // The number identifies this refresh to finishRefresh, which ignores the end of one that was
    // let go.
    attempt.refresh = ++refreshNumber_;
    refreshWaiters_ = {std::move(waiter)};
    // This refresh takes the place of the planned one, whose timer would otherwise start a second.
    if (refreshWorkItem_) {
        refreshWorkItem_->cancel();
        refreshWorkItem_.reset();
    }
    // Taken under the same lock as the session, so the two belong together when storeSession
    // compares the revision later.
    attempt.revision = sessionRevision_;
    // Known to a let-go from here on, which ends it before or after it starts.
    refreshFlight_ = flight = makeFlight(attempt);
    return RefreshStart::started;
}

void MarletSupabaseAccount::refreshSession() {
    RefreshAttempt attempt;
    std::shared_ptr<RefreshFlight> flight;
    // No caller waits for a timed refresh, so its waiter just logs a failure.
    switch (joinOrStartRefresh(&MarletSupabaseAccount::logDeferredRefresh, attempt, flight)) {
    case RefreshStart::joined:
        return;
    case RefreshStart::noSession:
        logDeferredRefresh(std::unexpected(MarletSupabaseAccountError::authorizationFailed));
        return;
    case RefreshStart::started:
        sendRefresh(attempt, flight);
        return;
    }
}

void MarletSupabaseAccount::withAccessToken(TokenCompletion completion) {
    const auto session = cachedSession();
    if (!session) {
        // A session held back by the Keychain is not the same as being signed out: the question is
        // put again and the caller hears sessionUnanswered, without waiting for the person.
        if (awaitsKeychainAnswer()) {
            services_.askSessionQuestion();
            completion(std::unexpected(MarletSupabaseAccountError::sessionUnanswered));
        } else {
            completion(std::unexpected(MarletSupabaseAccountError::authorizationFailed));
        }
        return;
    }
    // With 61 s left the token is handed out at once, on the calling thread; with 60 s or less the
    // caller waits for a refresh.
    if (remaining(*session) > tokenMargin) {
        completion(session->accessToken);
        return;
    }
    refreshForToken(std::move(completion));
}

void MarletSupabaseAccount::refreshForToken(TokenCompletion completion) {
    Waiter waiter = [weak = weak_from_this(), completion](const Outcome& outcome) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (!outcome) {
            completion(std::unexpected(outcome.error()));
        } else if (auto session = self->cachedSession()) {
            completion(session->accessToken);
        } else {
            completion(std::unexpected(MarletSupabaseAccountError::secureStorageUnavailable));
        }
    };
    RefreshAttempt attempt;
    std::shared_ptr<RefreshFlight> flight;
    switch (joinOrStartRefresh(std::move(waiter), attempt, flight)) {
    case RefreshStart::joined:
        return;
    case RefreshStart::noSession:
        completion(std::unexpected(MarletSupabaseAccountError::authorizationFailed));
        return;
    case RefreshStart::started:
        sendRefresh(attempt, flight);
        return;
    }
}

// Runs with stateMutex_ held by joinOrStartRefresh, so it builds the flight without starting it.
// The result is null when the request cannot be formed, which sendRefresh turns into a failure.
std::shared_ptr<RefreshFlight> MarletSupabaseAccount::makeFlight(const RefreshAttempt& attempt) {
    auto request = AccountRequests::token(configuration_, "refresh_token",
                                          RefreshGrant{attempt.session.refreshToken}.encoded(),
                                          RefreshFlight::requestTimeLimit);
    if (!request) {
        return nullptr;
    }
    // The decoder gets its own copy of the clock function and so does not need the account to be
    // alive.
    return std::make_shared<RefreshFlight>(
        services_.sendRefresh, *services_.networkQueue, std::move(*request),
        [now = services_.now](const std::string& body) {
            return TokenResponseChecks::decodeTokenResponse(body, "refresh", now());
        },
        [weak = weak_from_this(), attempt](const RefreshFlight::Result& result) {
            if (auto self = weak.lock()) {
                self->refreshFlown(result, attempt);
            }
        });
}

void MarletSupabaseAccount::sendRefresh(const RefreshAttempt& attempt,
                                        const std::shared_ptr<RefreshFlight>& flight) {
    // Ended through finishRefresh like every other failure; otherwise refreshActive_ would stay
    // true and later callers would join a refresh that never ends.
    if (!flight) {
        finishRefresh(attempt.refresh, std::unexpected(MarletSupabaseAccountError::invalidResponse), true);
        return;
    }
    flight->start();
}

void MarletSupabaseAccount::refreshFlown(const RefreshFlight::Result& result, const RefreshAttempt& attempt) {
    switch (result.kind) {
    case RefreshFlight::Result::Kind::session:
        refreshAnswered(*result.session, attempt);
        return;
    case RefreshFlight::Result::Kind::refused: {
        const bool cleared = clearRejectedSession(attempt.revision);
        Log::write("account/session: Supabase rejected the refresh token; local session cleared");
        // Not retryable, as the service refused this very token. cleared is also true when a newer
        // session made the removal needless.
        finishRefresh(attempt.refresh,
                      std::unexpected(cleared ? MarletSupabaseAccountError::authorizationFailed
                                              : MarletSupabaseAccountError::secureStorageUnavailable),
                      false);
        return;
    }
    case RefreshFlight::Result::Kind::unsettled:
        finishRefresh(attempt.refresh, std::unexpected(result.error), true);
        return;
    }
}

void MarletSupabaseAccount::refreshAnswered(const StoredSession& session, const RefreshAttempt& attempt) {
    // The user ID of the earlier session is brought to canonical form first, because loading
    // checks it but keeps its text as stored.
    if (session.userID != TokenResponseChecks::canonicalUUID(attempt.session.userID)) {
        // Whoever it belongs to, it is not this person's: nothing of it is kept or handed on.
        Log::write("account/refresh: Supabase token response belonged to another user");
        finishRefresh(attempt.refresh, std::unexpected(MarletSupabaseAccountError::invalidResponse), true);
        return;
    }
    const auto stored = storeSession(session, attempt.revision, false);
    if (!stored) {
        finishRefresh(attempt.refresh, std::unexpected(stored.error()), true);
    } else if (!*stored) {
        // The session was replaced or removed while the request was under way. The new tokens are
        // dropped, and there is no retry for a session that no longer stands.
        finishRefresh(attempt.refresh, std::unexpected(MarletSupabaseAccountError::authorizationFailed),
                      false);
    } else {
        Log::write("account/session: Supabase session refreshed and rotated in Keychain");
        finishRefresh(attempt.refresh, {}, false);
    }
}

// Needs stateMutex_ held. It empties the refresh state, so a new refresh may start at once, and
// hands the waiters and the flight to the caller, to be told with the lock released.
MarletSupabaseAccount::LetGo MarletSupabaseAccount::letGoOfRefreshLocked() {
    refreshActive_ = false;
    return {std::exchange(refreshWaiters_, {}), std::exchange(refreshFlight_, nullptr)};
}

void MarletSupabaseAccount::tellLetGo(const LetGo& letGo) {
    // Ended before the waiters hear of it, so the old request is already given up when one of them
    // asks for a new token.
    if (letGo.flight) {
        letGo.flight->end();
    }
    for (const auto& waiter : letGo.waiters) {
        waiter(std::unexpected(MarletSupabaseAccountError::authorizationFailed));
    }
}

bool MarletSupabaseAccount::clearRejectedSession(std::uint64_t revision) {
    std::lock_guard lock(stateMutex_);
    if (revision != sessionRevision_) {
        return true; // a newer state stands; it is not this refresh's to remove
    }
    // The stored item goes first: if that fails, the cache still shows the session that is still
    // in the store.
    if (!services_.store->remove()) {
        return false;
    }
    forgetSessionLocked();
    return true;
}

void MarletSupabaseAccount::forgetSessionLocked() {
    cache_.clear();
    // The higher revision makes a refresh begun earlier fail the comparison in storeSession, so it
    // cannot bring the forgotten session back.
    ++sessionRevision_;
    if (refreshWorkItem_) {
        refreshWorkItem_->cancel();
        refreshWorkItem_.reset();
    }
    refreshRetryAttempt_ = 0;
}

void MarletSupabaseAccount::finishRefresh(std::uint64_t refresh, const Outcome& outcome, bool retryable) {
    std::vector<Waiter> waiters;
    std::optional<double> retryDelay;
    {
        std::lock_guard lock(stateMutex_);
        // If refresh 3 was let go and refresh 4 is running, a late end of 3 differs from
        // refreshNumber_ and must not end 4 or take its waiters.
        if (!refreshActive_ || refresh != refreshNumber_) {
            return; // let go: its waiters heard, and what it ended with is no session's any more
        }
        refreshActive_ = false;
        refreshFlight_.reset();
        waiters.swap(refreshWaiters_);
        if (outcome) {
            refreshRetryAttempt_ = 0;
        } else if (retryable && cachedSession()) {
            // Picked before the count goes up, so the first failure waits 60 s and the third 240
            // s. A session that is gone gets no retry.
            retryDelay = retryDelays[std::min(refreshRetryAttempt_, lastRetryAttempt)];
            refreshRetryAttempt_ = std::min(refreshRetryAttempt_ + 1, lastRetryAttempt);
        }
    }
    if (retryDelay) {
        // Comes after the block because scheduleRefresh locks stateMutex_ itself.
        scheduleRefresh(*retryDelay);
    }
    // The waiters were moved out under the lock, so one that asks for a token again can start or
    // join a new refresh.
    for (const auto& waiter : waiters) {
        waiter(outcome);
    }
}

void MarletSupabaseAccount::logDeferredRefresh(const Outcome& outcome) {
    if (!outcome) {
        Log::write("account/session: background refresh deferred (" +
                   std::string(accountErrorNames.rawValue(outcome.error())) + ")");
    }
}

void MarletSupabaseAccount::signOut(Completion completion) {
    // The removal writes the Keychain's file and flushes it to disk: never on the caller's thread,
    // which may be the main one. It runs on the queue where sessions are stored, after any store
    // asked before it. The account is held until then: a sign-out asked is never dropped unanswered.
    services_.networkQueue->async([self = shared_from_this(), completion = std::move(completion)] {
        self->signOutOnQueue(completion);
    });
}

void MarletSupabaseAccount::signOutOnQueue(const Completion& completion) {
    std::optional<std::string> oldToken;
    LetGo letGo;
    {
        // A unique_lock, so that the failure branch can release it before calling the completion.
        std::unique_lock lock(stateMutex_);
        // The access token is copied before the session is forgotten, since the logout request
        // still needs it as its bearer.
        if (auto session = cachedSession()) {
            oldToken = session->accessToken;
        }
        // If the removal fails, nothing else has changed: the person stays signed in here and the
        // service is not told to log out.
        if (!services_.store->remove()) {
            lock.unlock();
            completion(std::unexpected(MarletSupabaseAccountError::secureStorageUnavailable));
            return;
        }
        forgetSessionLocked();
        letGo = letGoOfRefreshLocked();
    }
    tellLetGo(letGo);
    // Without a session there was no token to revoke, so the sign-out completes at once and
    // without a request.
    auto request = oldToken ? AccountRequests::logout(configuration_, *oldToken) : std::nullopt;
    if (!request) {
        completion({});
        return;
    }
    // Whatever comes back: the session is already gone here.
    AccountExchange::send(*services_.http, std::move(*request), *services_.networkQueue, 0,
                          [completion](const AccountExchange::Answer&) { completion({}); });
}

void MarletSupabaseAccount::signIn(std::shared_ptr<platform::Window> window, Completion completion) {
    signIn_.signIn(std::move(window), std::move(completion));
}

std::shared_ptr<platform::Window> MarletSupabaseAccount::presentationAnchor() {
    return signIn_.presentationAnchor();
}

std::optional<StoredSession>
MarletSupabaseAccount::decodeTokenResponse(const std::optional<std::string>& body,
                                           std::string_view label) const {
    // Decodes the answer to a sign-in against the account's clock. Refreshes use the same check
    // through the flight's own decoder.
    return TokenResponseChecks::decodeTokenResponse(body, label, services_.now());
}

} // namespace marlet
