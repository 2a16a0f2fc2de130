#pragma once

#include "account/AccountSessionCache.hpp"
#include "account/GoogleSignIn.hpp"
#include "account/MarletSupabaseAccountError.hpp"
#include "account/MarletSupabaseConfiguration.hpp"
#include "account/MarletSupabaseSecretStore.hpp"
#include "account/RefreshFlight.hpp"
#include "account/StoredSession.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {
class DispatchQueue;
class Window;
class WorkItem;
} // namespace marlet::platform

namespace marlet {

// The person's account with the hosted authentication service, one object per configuration for the
// process. It keeps the session in its Keychain item and reads it back at most once (quietly: a read
// the system would only release after asking the person is left to the Keychain questions),
// refreshes it 300 s before it expires, rotating the refresh token, with one refresh in flight at a
// time, hands every caller a token with more than a minute left, signs in with Google and signs out.
// A refresh goes on until its outcome is known, while the service still takes the refresh token it
// replaced (`RefreshFlight`); a refreshed session of another person is refused.
// Completions run on the thread that decides the outcome: the caller's for a token answered at once,
// the network queue's otherwise, a sign-out's always (it writes the Keychain's file there). A
// revision, raised by every write or removal of the session, drops the result of a refresh that
// started before one; a sign-out or a new sign-in also lets go of the refresh in flight, whose
// waiters hear so at once, so that the next session's callers start their own.
class MarletSupabaseAccount : public std::enable_shared_from_this<MarletSupabaseAccount> {
public:
    using TokenResult = std::expected<std::string, MarletSupabaseAccountError>;
    using TokenCompletion = std::function<void(TokenResult)>;
    // A refresh's outcome, and the answer of a sign-in or a sign-out.
    using Outcome = std::expected<void, MarletSupabaseAccountError>;
    using Completion = std::function<void(Outcome)>;

    struct Services {
        std::shared_ptr<MarletSupabaseSecretStore> store;
        platform::Http* http = nullptr;
        // Serial: the answers arrive there, and the session is stored and removed there.
        platform::DispatchQueue* networkQueue = nullptr;
        // The way of each request of a refresh to the service and back.
        RefreshFlight::Send sendRefresh;
        std::function<platform::Date()> now;
        std::string callbackScheme; // of the sign-in's callback address
        // Raises the Keychain question of the session item, without waiting for it.
        std::function<void()> askSessionQuestion;
    };
    // The Keychain item of this build, the shared Http (refreshes' requests too) and network queue,
    // the platform's clock, the build's callback scheme and the shared Keychain questions.
    static Services liveServices();

    // The account of `configuration`, made with the live services on first use; none without one.
    static std::shared_ptr<MarletSupabaseAccount>
    shared(const std::optional<MarletSupabaseConfiguration>& configuration);

    // Made with std::make_shared: the account's work holds it weakly.
    MarletSupabaseAccount(MarletSupabaseConfiguration configuration, Services services);
    ~MarletSupabaseAccount();
    MarletSupabaseAccount(const MarletSupabaseAccount&) = delete;
    MarletSupabaseAccount& operator=(const MarletSupabaseAccount&) = delete;

    const MarletSupabaseConfiguration& configuration() const { return configuration_; }

    // Any thread; the first of them in the process may read the Keychain item (quietly).
    bool isSignedIn();
    std::optional<std::string> email();
    std::optional<std::string> userID();
    // Whether the system still holds the session item back for the person's answer.
    bool awaitsKeychainAnswer();

    // Once per account, on the main thread at launch: returns at once; the session is restored and
    // its refresh scheduled on a utility queue, or the Keychain question asked when the item is held.
    void startMaintenance();
    // After the person answered the Keychain's question (off the main thread: the read may wait for
    // the dialog): the session read again and restored; nothing when no answer is awaited.
    void retryAfterKeychainAnswer();
    // A token with more than 60 s left, at once; else after a refresh; else the reason there is none.
    void withAccessToken(TokenCompletion completion);
    // Returns at once. On the network queue, removes the session (only a failed removal fails,
    // keeping the person signed in), then tells the service with the old bearer, whose answer is not
    // examined; the completion comes once the session is gone from the Keychain's file.
    void signOut(Completion completion);
    // Google sign-in in the web authentication session over `window` (none: the key window, else a
    // new one), main thread; exactly one completion.
    void signIn(std::shared_ptr<platform::Window> window, Completion completion);
    // The window the sign-in's sheet goes on.
    std::shared_ptr<platform::Window> presentationAnchor();

    // Used by the account and its sign-in.
    std::optional<StoredSession> cachedSession();
    // Saves the session and schedules its refresh: false when `force` is off and the session changed
    // since `expectedRevision` (nothing is saved then); `invalidResponse` when it cannot be encoded,
    // `secureStorageUnavailable` when the Keychain refuses it.
    std::expected<bool, MarletSupabaseAccountError> storeSession(const StoredSession& session,
                                                                 std::uint64_t expectedRevision, bool force);
    std::optional<StoredSession> decodeTokenResponse(const std::optional<std::string>& body,
                                                     std::string_view label) const;

private:
    friend class GoogleSignIn;
    using Waiter = std::function<void(const Outcome&)>;

    std::optional<StoredSession> loadStoredSession();
    double remaining(const StoredSession& session) const;
    void restoreAtLaunch();
    void scheduleRefresh(double delay);
    void refreshSession();
    void refreshForToken(TokenCompletion completion);
    enum class RefreshStart { joined, noSession, started };
    // One refresh: the session it refreshes, the revision it started at and its number.
    struct RefreshAttempt {
        StoredSession session;
        std::uint64_t revision = 0;
        std::uint64_t refresh = 0;
    };
    // Joins `waiter` to the refresh in flight, or starts one for the session (filling `attempt` and
    // its `flight`, none when no request can be formed) with `waiter` as its first.
    RefreshStart joinOrStartRefresh(Waiter waiter, RefreshAttempt& attempt,
                                    std::shared_ptr<RefreshFlight>& flight);
    std::shared_ptr<RefreshFlight> makeFlight(const RefreshAttempt& attempt);
    void sendRefresh(const RefreshAttempt& attempt, const std::shared_ptr<RefreshFlight>& flight);
    void refreshFlown(const RefreshFlight::Result& result, const RefreshAttempt& attempt);
    // The service's session: stored when it is the refreshed person's.
    void refreshAnswered(const StoredSession& session, const RefreshAttempt& attempt);
    // Ends `refresh` with its outcome for its waiters; nothing when it was let go already.
    void finishRefresh(std::uint64_t refresh, const Outcome& outcome, bool retryable);
    // What a refresh of a session that is gone leaves: its waiters, who hear `authorizationFailed`,
    // and its requests, which end.
    struct LetGo {
        std::vector<Waiter> waiters;
        std::shared_ptr<RefreshFlight> flight;
    };
    // The refresh in flight is of a session that is gone: it is let go. `stateMutex_` held.
    LetGo letGoOfRefreshLocked();
    static void tellLetGo(const LetGo& letGo);
    // The sign-out itself, on the network queue.
    void signOutOnQueue(const Completion& completion);
    bool clearRejectedSession(std::uint64_t revision);
    // The session is gone: a new revision, nothing scheduled, no retries counted. `stateMutex_` held.
    void forgetSessionLocked();
    static void logDeferredRefresh(const Outcome& outcome);

    const MarletSupabaseConfiguration configuration_;
    const Services services_;
    AccountSessionCache cache_;
    GoogleSignIn signIn_;

    std::mutex answerMutex_; // one retry after a Keychain answer at a time; before the others
    std::mutex stateMutex_;  // before the cache's
    bool maintenanceStarted_ = false;
    bool refreshActive_ = false;
    std::uint64_t refreshNumber_ = 0; // of the refresh in flight, or of the last one
    std::vector<Waiter> refreshWaiters_;
    std::shared_ptr<RefreshFlight> refreshFlight_; // the requests of the refresh in flight
    std::shared_ptr<platform::WorkItem> refreshWorkItem_;
    int refreshRetryAttempt_ = 0; // failed refreshes in a row, at most 4
    std::uint64_t sessionRevision_ = 0;
};

} // namespace marlet
