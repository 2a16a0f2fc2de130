#include "account/KeychainQuestions.hpp"

#include "account/tests/AuthServiceTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::SecretStore;

const std::string questionLine =
    "keychain: asking macOS for the account session off the main thread - the launch "
    "and the key tap do not wait for the answer";

TEST(KeychainQuestionTest, TheSessionsLabelNamesTheItemAsItsStoreDoes) {
    EXPECT_EQ(label(KeychainQuestion::session), MarletSupabaseKeychainStore::label);
}

class KeychainQuestionsTest : public testing::AppTest {};

TEST_F(KeychainQuestionsTest, AQuestionIsAskedOnceUntilItIsAnswered) {
    std::vector<KeychainQuestion> asked;
    KeychainQuestions* questions = nullptr;
    KeychainQuestions inline_(
        [&](KeychainQuestion question) {
            asked.push_back(question);
            questions->ask({KeychainQuestion::session}); // still being asked: dropped
        },
        nullptr);
    questions = &inline_;
    inline_.ask({});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(logCount(questionLine), 0);
    inline_.ask({KeychainQuestion::session});
    EXPECT_EQ(asked, std::vector<KeychainQuestion>{KeychainQuestion::session}) << "on the calling thread";
    EXPECT_EQ(logCount(questionLine), 1);
    inline_.ask({KeychainQuestion::session});
    EXPECT_EQ(asked.size(), 2u) << "answered, so asked again";
    EXPECT_EQ(logCount(questionLine), 2);
}

TEST_F(KeychainQuestionsTest, WithoutAConfigurationTheSessionQuestionOnlyWritesItsLine) {
    platform::Environment::current().set("SUPABASE_URL", std::nullopt);
    KeychainQuestions::shared().ask({KeychainQuestion::session});
    clock.runUntilIdle();
    EXPECT_EQ(logLines(), std::vector<std::string>{questionLine});
}

class HeldSessionTest : public testing::AuthServiceTest {
protected:
    // A session item that this build may read only after the person's answer, then the launch.
    void launchWithHeldItem(SecretStore::Answer answer, double expiringIn = 3600) {
        storeItem(sessionExpiringIn(expiringIn));
        SecretStore::shared().requireAnswer(itemQuery(), answer);
        auth.script({{"answers", {{"refresh", unanswered()}}}});
        account()->startMaintenance();
        clock.runUntilIdle();
    }
};

TEST_F(HeldSessionTest, AnItemHeldAtLaunchWaitsForTheAnswerAndIsAskedForOnce) {
    launchWithHeldItem(SecretStore::Answer::pending);
    ASSERT_TRUE(testing::runMainUntil([] { return SecretStore::shared().openDialogs() == 1; }));
    EXPECT_TRUE(account()->awaitsKeychainAnswer());
    EXPECT_FALSE(account()->isSignedIn());
    EXPECT_EQ(tokenNow(), TokenResult(std::unexpected(Error::sessionUnanswered)));
    EXPECT_EQ(tokenNow(), TokenResult(std::unexpected(Error::sessionUnanswered)));
    clock.runUntilIdle();
    EXPECT_EQ(logCount(questionLine), 1) << "asked while it is open: not again";

    ASSERT_TRUE(SecretStore::shared().answerDialog(SecretStore::Answer::allow));
    // The answer's work, its line and its refresh, outlasts the moment the person shows signed in.
    clock.runUntilIdle();
    ASSERT_TRUE(account()->isSignedIn());
    EXPECT_FALSE(account()->awaitsKeychainAnswer());
    EXPECT_EQ(SecretStore::shared().dialogsShown(), 1) << "one read";
    EXPECT_EQ(
        logCount("account/session: restored the Supabase session from Keychain after macOS released it"), 1);
    EXPECT_EQ(tokenNow(), TokenResult("access-token-0"));

    expectUnansweredRefreshIn(3300);

    KeychainQuestions::shared().ask({KeychainQuestion::session});
    clock.runUntilIdle();
    EXPECT_EQ(logCount(questionLine), 2) << "answered, so asked again";
    EXPECT_EQ(SecretStore::shared().dialogsShown(), 1) << "but the item is not read again";
}

TEST_F(HeldSessionTest, ADeniedItemLeavesThePersonSignedOutAndNotWaiting) {
    launchWithHeldItem(SecretStore::Answer::pending);
    ASSERT_TRUE(testing::runMainUntil([] { return SecretStore::shared().openDialogs() == 1; }));
    ASSERT_TRUE(SecretStore::shared().answerDialog(SecretStore::Answer::deny));
    clock.runUntilIdle();
    ASSERT_FALSE(account()->awaitsKeychainAnswer());
    EXPECT_FALSE(account()->isSignedIn());
    EXPECT_EQ(tokenNow(), TokenResult(std::unexpected(Error::authorizationFailed)));
    EXPECT_TRUE(storedItem()) << "the item stays";
    clock.advance(3600);
    EXPECT_TRUE(auth.journalOf("refresh").empty());
}

TEST_F(HeldSessionTest, ASessionReleasedCloseToItsExpiryIsRefreshedASecondLater) {
    launchWithHeldItem(SecretStore::Answer::allow, 200);
    ASSERT_TRUE(account()->isSignedIn());
    expectUnansweredRefreshIn(1);
}

TEST_F(HeldSessionTest, AStartedMaintenanceRestoresAndPlansOnce) {
    storeItem(sessionExpiringIn(3600));
    auth.script({{"answers", {{"refresh", unanswered()}}}});
    account()->startMaintenance();
    account()->startMaintenance();
    clock.runUntilIdle();
    EXPECT_EQ(logCount("account/session: restored the Supabase session from Keychain at launch"), 1);
    expectUnansweredRefreshIn(3300);
}

} // namespace
} // namespace marlet
