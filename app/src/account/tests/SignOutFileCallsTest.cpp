// Where a sign-out asked on the main thread touches the Keychain's file, counted as its calls reach
// the C library.
#include "account/tests/AuthServiceTest.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/filecalls/FileCalls.hpp"

#include <future>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::SecretStore;
using testing::FileCallCounts;

class SignOutFileCallsTest : public testing::AuthServiceTest {
protected:
    // The session in the Keychain's file as the next launch reads it (held changes beside it too).
    static std::optional<StoredSession> sessionInTheFile() {
        SecretStore nextLaunch(SecretStore::shared().file());
        auto attributes = nextLaunch.attributes(itemQuery());
        return attributes ? StoredSession::decoded(attributes->data) : std::nullopt;
    }

    struct SignedOut {
        std::optional<Outcome> outcome;
        bool onMain = true;
        bool signedInThen = true;               // as the account told it to the completion
        std::optional<StoredSession> inTheFile; // while the completion ran
        FileCallCounts main;                    // from the call to the completion
        FileCallCounts network;                 // of the account's queue meanwhile
    };
    // Signs out from the main thread. The completion holds its thread until the test has read the
    // file, so what the file holds is what it held when the completion ran.
    static SignedOut signOutFromTheMainThread() {
        SignedOut result;
        std::promise<void> looked;
        const std::shared_future<void> gate = looked.get_future().share();
        testing::Answers<bool> told;
        {
            const auto signingOut = account();
            testing::FileCalls calls;
            signingOut->signOut([&, gate](Outcome outcome) {
                result.outcome = outcome;
                result.onMain = platform::Thread::isMainThread();
                result.signedInThen = signingOut->isSignedIn();
                told(true);
                if (!result.onMain) { // there the test could not look before it returns
                    gate.wait();
                }
            });
            EXPECT_TRUE(told.waitFor());
            result.main = calls.counts();
            result.network = calls.elsewhere()["com.marlet.account.network"];
        }
        result.inTheFile = sessionInTheFile();
        looked.set_value();
        return result;
    }
};

// The person signs out in the settings window: the main thread asks and goes on, and touches no
// file for it; the account's queue removes the session from the Keychain's file, with its flushes,
// and only then is the person told. A removal the Keychain refuses leaves the session where it was
// and says so, and nothing of it reaches the service.
TEST_F(SignOutFileCallsTest, ASignOutAskedOnTheMainThreadRemovesTheSessionOffItBeforeItIsTold) {
    const FileCallCounts none{};
    const FileCallCounts save{0, 2, 2, 1, 0, 0};
    struct Case {
        const char* name;
        bool signedIn;
        bool refused; // the Keychain refuses the removal
        Outcome outcome;
        FileCallCounts network;
        std::size_t logouts;
    } cases[] = {
        {"signed out already", false, false, Outcome(), none, 0},
        {"the removal refused", true, true, std::unexpected(Error::secureStorageUnavailable), none, 0},
        {"signed in", true, false, Outcome(), save, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn && !account()->isSignedIn()) {
            ASSERT_EQ(signIn(), Outcome());
        }
        const auto before = sessionInTheFile();
        ASSERT_EQ(before.has_value(), c.signedIn);
        if (c.refused) {
            SecretStore::shared().forceNextStatus(SecretStore::Operation::remove, SecretStore::ioError);
        }
        const std::size_t logouts = auth.journalOf("logout").size();

        const SignedOut signedOut = signOutFromTheMainThread();
        EXPECT_EQ(signedOut.outcome, c.outcome);
        EXPECT_FALSE(signedOut.onMain);
        EXPECT_EQ(signedOut.main, none) << "the main thread only asked";
        EXPECT_EQ(signedOut.network, c.network);
        EXPECT_EQ(signedOut.signedInThen, c.refused);
        EXPECT_EQ(signedOut.inTheFile, c.refused ? before : std::nullopt);
        EXPECT_EQ(auth.journalOf("logout").size(), logouts + c.logouts);
    }
}

} // namespace
} // namespace marlet
