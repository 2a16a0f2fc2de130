#include "account/MarletSupabaseAccount.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>

namespace marlet {
namespace {

// Per platform, so each test starts with no accounts.
struct AccountTable {
    std::mutex mutex;
    std::map<MarletSupabaseConfiguration, std::shared_ptr<MarletSupabaseAccount>> accounts;
};

constexpr double tokenMargin = 60;

} // namespace

std::shared_ptr<MarletSupabaseAccount>
MarletSupabaseAccount::shared(const std::optional<MarletSupabaseConfiguration>& configuration) {
    if (!configuration) {
        return nullptr;
    }
    auto& table = platform::Platform::current().shared<AccountTable>();
    std::lock_guard lock(table.mutex);
    auto& account = table.accounts[*configuration];
    if (!account) {
        account = std::make_shared<MarletSupabaseAccount>(*configuration);
    }
    return account;
}

MarletSupabaseAccount::MarletSupabaseAccount(MarletSupabaseConfiguration configuration)
    : configuration_(std::move(configuration)) {}

// Least body: no session is stored in the Keychain or restored yet, so there is nothing to restore.
void MarletSupabaseAccount::startMaintenance() {}

// Least body: no refresh, Keychain item or sign-in yet: a session expiring within a minute, or none,
// is refused.
void MarletSupabaseAccount::withAccessToken(TokenCompletion completion) {
    std::unique_lock lock(mutex_);
    if (holdAnswers_) {
        held_.push_back(std::move(completion));
        return;
    }
    TokenResult result = std::unexpected(MarletSupabaseAccountError::authorizationFailed);
    double now = platform::Clock::active().now().sinceReference;
    if (session_ && session_->expiresAt - now > tokenMargin) {
        result = session_->accessToken;
    } else if (awaitingKeychain_) {
        result = std::unexpected(MarletSupabaseAccountError::sessionUnanswered);
    }
    lock.unlock();
    completion(std::move(result));
}

void MarletSupabaseAccount::setSessionForTesting(std::optional<Session> session) {
    std::lock_guard lock(mutex_);
    session_ = std::move(session);
}

bool MarletSupabaseAccount::isSignedIn() const {
    std::lock_guard lock(mutex_);
    return session_.has_value();
}

std::optional<std::string> MarletSupabaseAccount::email() const {
    return std::nullopt;
}

void MarletSupabaseAccount::setAwaitingKeychainForTesting(bool awaiting) {
    std::lock_guard lock(mutex_);
    awaitingKeychain_ = awaiting;
}

void MarletSupabaseAccount::holdAnswersForTesting(bool hold) {
    std::lock_guard lock(mutex_);
    holdAnswers_ = hold;
}

std::size_t MarletSupabaseAccount::answerHeld(TokenResult result) {
    std::vector<TokenCompletion> held;
    {
        std::lock_guard lock(mutex_);
        held.swap(held_);
    }
    for (auto& completion : held) {
        completion(result);
    }
    return held.size();
}

std::size_t MarletSupabaseAccount::heldCount() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

} // namespace marlet
