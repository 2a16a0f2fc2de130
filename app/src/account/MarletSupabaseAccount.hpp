#pragma once

#include "account/MarletSupabaseAccountError.hpp"
#include "account/MarletSupabaseConfiguration.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The signed-in account of one configuration: one object per configuration for the process.
class MarletSupabaseAccount {
public:
    using TokenResult = std::expected<std::string, MarletSupabaseAccountError>;
    using TokenCompletion = std::function<void(TokenResult)>;

    // A signed-in session as the account holds it; `expiresAt` is wall time in seconds since the
    // platform's reference date.
    struct Session {
        std::string accessToken;
        double expiresAt = 0;
    };

    static std::shared_ptr<MarletSupabaseAccount>
    shared(const std::optional<MarletSupabaseConfiguration>& configuration);

    explicit MarletSupabaseAccount(MarletSupabaseConfiguration configuration);

    // Restores the stored session and schedules its refresh.
    void startMaintenance();
    // A token with more than a minute left, at once on the calling thread; else the reason there
    // is none.
    void withAccessToken(TokenCompletion completion);
    const MarletSupabaseConfiguration& configuration() const { return configuration_; }
    // A session is stored.
    bool isSignedIn() const;
    // Least body: the session keeps no e-mail address yet, so there is none to give.
    // The e-mail address of the stored session.
    std::optional<std::string> email() const;

    // Tests stand in for the sign-in and the Keychain: the session, whether the Keychain still
    // waits for the person, and holding token requests until `answerHeld` (from any thread).
    void setSessionForTesting(std::optional<Session> session);
    void setAwaitingKeychainForTesting(bool awaiting);
    void holdAnswersForTesting(bool hold);
    // Answers every held request with `result`, on the calling thread; the number answered.
    std::size_t answerHeld(TokenResult result);
    std::size_t heldCount() const;

private:
    MarletSupabaseConfiguration configuration_;
    mutable std::mutex mutex_;
    std::optional<Session> session_;
    bool awaitingKeychain_ = false;
    bool holdAnswers_ = false;
    std::vector<TokenCompletion> held_;
};

} // namespace marlet
