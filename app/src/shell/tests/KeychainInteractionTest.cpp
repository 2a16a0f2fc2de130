/*
 * Exercises reads through KeychainInteraction::perform when a stored item may need a person's
 * answer to a dialog first. The fixture puts two items into the shared SecretStore, and a test
 * marks one with requireAnswer before reading it. Where a dialog has to open, the read runs on a
 * second thread while the test thread moves the clock, answers and then joins, and only after the
 * join is the result looked at. The other reads run on the test's own thread and end without a
 * dialog, either with the data or with a refusal status.
 */
#include "common/KeychainInteraction.hpp"

#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::SecretStore;
using ::testing::ElementsAre;

class KeychainInteractionTest : public testing::AppTest {
protected:
    SecretStore& store = SecretStore::shared();
    SecretStore::Query key{"com.marlet.openai", "default"};
    SecretStore::Query session{"com.marlet.account", "session"};

    KeychainInteractionTest() {
        store.add(key, {.data = "sk-test"});
        store.add(session, {.data = "token"});
    }
    // A read off the main thread, whose dialog the test answers.
    std::unique_ptr<platform::Thread> readElsewhere(KeychainInteraction::Result& into) {
        // The lambda keeps references to the fixture and to the caller's result, so both must
        // outlive the thread, and the result may be read only after join().
        auto thread = std::make_unique<platform::Thread>(
            "reader", [this, &into] { into = KeychainInteraction::perform(key, "the API key"); });
        clock.runUntilIdle(); // until the reader waits for the person
        return thread;
    }
};

TEST_F(KeychainInteractionTest, AReleasedItemIsReadQuietly) {
    EXPECT_EQ(KeychainInteraction::perform(key, "the API key"), (KeychainInteraction::Result{0, "sk-test"}));
    EXPECT_EQ(store.dialogsShown(), 0);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(KeychainInteractionTest, AnItemThatNeedsAnAnswerIsAskedForOffTheMainThreadAndTheWaitIsLogged) {
    store.requireAnswer(key);
    KeychainInteraction::Result read;
    auto reader = readElsewhere(read);
    ASSERT_EQ(store.openDialogs(), 1);
    // The clock moves while the dialog is still open, which is where the 2.5 s in the second log
    // line comes from.
    clock.advance(2.5);
    store.answerDialog(SecretStore::Answer::allow);
    reader->join();
    EXPECT_EQ(read, (KeychainInteraction::Result{0, "sk-test"}));
    EXPECT_THAT(logLines(),
                ElementsAre("keychain: the API key will not be released to this build without asking "
                            "(code -25308); the process is waiting for that dialog",
                            "keychain: the dialog for the API key held us for 2.5 s (code 0)"));
}

// While another thread's dialog is open the main thread does not wait: it refuses at once.
TEST_F(KeychainInteractionTest, TheMainThreadNeverWaitsBehindAnotherThreadsDialog) {
    store.requireAnswer(key);
    KeychainInteraction::Result read;
    auto reader = readElsewhere(read);
    // The session item needs no answer itself; it is refused because the reader's dialog for the
    // key is open. That refusal still makes quietly return true.
    bool unanswered = KeychainInteraction::quietly([&] {
        EXPECT_EQ(KeychainInteraction::perform(session, "the account session"),
                  (KeychainInteraction::Result{SecretStore::interactionNotAllowed, std::nullopt}));
    });
    EXPECT_TRUE(unanswered);
    EXPECT_EQ(logLines().back(),
              "keychain: the account session not read - macOS is asking about another item and "
              "the main thread does not wait for that");
    // Denying ends the reader's wait with userCanceled, and with no dialog left open the same
    // session read now succeeds.
    store.answerDialog(SecretStore::Answer::deny);
    reader->join();
    EXPECT_EQ(read.status, SecretStore::userCanceled);
    EXPECT_EQ(KeychainInteraction::perform(session, "the account session").data, "token");
}

TEST_F(KeychainInteractionTest, AQuietScopeRefusesToAskAndHandsTheMissingAnswerOutwards) {
    // The third argument is the status a refused read reports: authFailed here, logged as -25293,
    // instead of the -25308 seen with the default.
    store.requireAnswer(key, SecretStore::Answer::allow, SecretStore::authFailed);
    bool inner = false;
    bool outer = KeychainInteraction::quietly([&] {
        // A nested scope in which nothing was refused reports false, even inside another quiet
        // scope.
        EXPECT_FALSE(KeychainInteraction::quietly([] {}));
        inner = KeychainInteraction::quietly([&] {
            EXPECT_EQ(KeychainInteraction::perform(key, "the API key").status, SecretStore::authFailed);
        });
    });
    EXPECT_TRUE(inner);
    // The outer scope made no refused read of its own; its true comes from the inner one.
    EXPECT_TRUE(outer);
    EXPECT_FALSE(KeychainInteraction::isQuiet());
    // A new scope starts afresh and does not inherit the earlier refusal.
    EXPECT_FALSE(KeychainInteraction::quietly([] {}));
    EXPECT_EQ(store.dialogsShown(), 0);
    EXPECT_THAT(logLines().front(),
                ::testing::StartsWith("keychain: the API key is not released to this build "
                                      "without asking (code -25293)"));
}

TEST_F(KeychainInteractionTest, AContractRunRefusesTheDialog) {
    // With this variable set, perform refuses without any quiet scope around it.
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    store.requireAnswer(key, SecretStore::Answer::allow);
    EXPECT_EQ(KeychainInteraction::perform(key, "the API key"),
              (KeychainInteraction::Result{SecretStore::interactionNotAllowed, std::nullopt}));
    EXPECT_EQ(store.dialogsShown(), 0);
    EXPECT_THAT(logLines(), ElementsAre("keychain: the API key not released to this build (code -25308); the "
                                        "contract run refuses the dialog instead of waiting for it"));
}

} // namespace
} // namespace marlet
