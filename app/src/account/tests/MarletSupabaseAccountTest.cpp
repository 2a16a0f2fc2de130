#include "account/MarletSupabaseAccount.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace marlet {
namespace {

const MarletSupabaseConfiguration configuration{
    "https://p.example", std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "abcdefghij"};

class MarletSupabaseAccountTest : public testing::PlatformTest {
protected:
    MarletSupabaseAccount::TokenResult tokenNow(MarletSupabaseAccount& account) {
        std::optional<MarletSupabaseAccount::TokenResult> answer;
        account.withAccessToken([&](auto result) { answer = std::move(result); });
        EXPECT_TRUE(answer) << "answered before returning";
        return answer.value_or(std::unexpected(MarletSupabaseAccountError::notConfigured));
    }
};

TEST(MarletSupabaseAccountErrorTest, EveryCaseHasItsOwnFixedText) {
    using enum MarletSupabaseAccountError;
    std::set<std::string_view> texts;
    for (auto error : {notConfigured, signInAlreadyActive, browserCancelled, browserUnavailable,
                       invalidCallback, authorizationFailed, transportUnavailable, invalidResponse,
                       secureStorageUnavailable, sessionUnanswered}) {
        EXPECT_FALSE(errorDescription(error).empty());
        texts.insert(errorDescription(error));
    }
    EXPECT_EQ(texts.size(), 10u);
    EXPECT_EQ(errorDescription(secureStorageUnavailable),
              "Marlet could not save the account session in macOS Keychain.");
    EXPECT_EQ(errorDescription(sessionUnanswered), "macOS has not released the account session yet.");
}

TEST_F(MarletSupabaseAccountTest, OneAccountPerConfigurationAndNoneWithout) {
    EXPECT_EQ(MarletSupabaseAccount::shared(std::nullopt), nullptr);
    auto first = MarletSupabaseAccount::shared(configuration);
    EXPECT_EQ(MarletSupabaseAccount::shared(MarletSupabaseConfiguration(configuration)), first);
    auto other = configuration;
    other.baseURL = "https://q.example";
    EXPECT_NE(MarletSupabaseAccount::shared(other), first);
}

TEST_F(MarletSupabaseAccountTest, TokenNeedsMoreThanAMinuteLeft) {
    auto account = MarletSupabaseAccount::shared(configuration);
    const double now = clock.now().sinceReference;
    struct Case {
        std::optional<double> expiresIn;
        bool awaiting;
        MarletSupabaseAccount::TokenResult expected;
    };
    const Case cases[] = {
        {std::nullopt, false, std::unexpected(MarletSupabaseAccountError::authorizationFailed)},
        {std::nullopt, true, std::unexpected(MarletSupabaseAccountError::sessionUnanswered)},
        {61, false, "token"},
        {61, true, "token"},
        {60, false, std::unexpected(MarletSupabaseAccountError::authorizationFailed)},
        {60, true, std::unexpected(MarletSupabaseAccountError::sessionUnanswered)},
    };
    for (const auto& c : cases) {
        account->setSessionForTesting(
            c.expiresIn ? std::optional(MarletSupabaseAccount::Session{"token", now + *c.expiresIn})
                        : std::nullopt);
        account->setAwaitingKeychainForTesting(c.awaiting);
        EXPECT_EQ(tokenNow(*account), c.expected) << c.expiresIn.value_or(-1) << " " << c.awaiting;
    }
    account->setSessionForTesting(MarletSupabaseAccount::Session{"token", now + 90});
    account->setAwaitingKeychainForTesting(false);
    clock.advance(31);
    EXPECT_EQ(tokenNow(*account), std::unexpected(MarletSupabaseAccountError::authorizationFailed));
}

TEST_F(MarletSupabaseAccountTest, HeldRequestsAreAnsweredOnTheAnsweringThread) {
    auto account = MarletSupabaseAccount::shared(configuration);
    account->holdAnswersForTesting(true);
    std::vector<std::pair<std::thread::id, MarletSupabaseAccount::TokenResult>> answers;
    account->withAccessToken([&](auto result) { answers.emplace_back(std::this_thread::get_id(), result); });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(account->heldCount(), 1u);
    std::thread::id answering;
    std::thread other([&] {
        answering = std::this_thread::get_id();
        EXPECT_EQ(account->answerHeld("later"), 1u);
    });
    other.join();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, answering);
    EXPECT_EQ(answers[0].second, MarletSupabaseAccount::TokenResult("later"));
    EXPECT_EQ(account->answerHeld("again"), 0u);
}

} // namespace
} // namespace marlet
