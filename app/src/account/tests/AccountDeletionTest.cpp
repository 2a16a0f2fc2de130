#include "account/AccountDeletion.hpp"

#include "account/tests/AuthServiceTest.hpp"
#include "platform/runtime/Thread.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// Closes the refusal messages in these tests; the one about a failed sign-out after a successful
// deletion goes without it.
const std::string support = "If this keeps happening, write to " MARLET_SUPPORT_EMAIL ".";
const std::string noAnswer =
    "Marlet got no answer, so it doesn't know whether the account was deleted. Try again: "
    "deleting twice does no harm. ";
const std::string sessionGone =
    "Your session is no longer valid. Sign in again: if you can't, the account has already been deleted. ";

class AccountDeletionTest : public testing::AuthServiceTest {
protected:
    using Message = std::optional<std::string>;

    // What the person reads of a deletion's message as it comes.
    static AccountDeletion::Completion reading(std::function<void(Message)> read) {
        // The callback is moved into the closure, which may run long after this function has
        // returned. An empty message stays empty, so success can be told from a failure whose text
        // is blank.
        return [read = std::move(read)](std::optional<InterfaceText> message) {
            read(message ? Message(message->resolved()) : Message());
        };
    }

    // The message of one deletion, which comes on the main queue.
    Message deleteAccount() {
        // Both locals are captured by reference, which holds because waitFor below keeps this
        // frame alive until the answer has come.
        testing::Answers<Message> messages;
        bool onMain = false;
        AccountDeletion::shared().deleteAccount(reading([&](Message message) {
            onMain = platform::Thread::isMainThread();
            messages(message);
        }));
        EXPECT_TRUE(messages.waitFor());
        EXPECT_TRUE(onMain);
        // Without an answer the text "none" is returned and not an empty message, which a test
        // would take for a successful deletion.
        return messages.count() ? messages.all()[0] : Message("none");
    }
};

TEST_F(AccountDeletionTest, ADeletedAccountSignsOutAndTellsNothing) {
    ASSERT_EQ(signIn(), Outcome());
    // Read before the deletion, as the item is gone afterwards and its access token is needed for
    // the header comparison.
    const auto session = storedItem();
    // The lines already written by the sign-in are counted here and skipped below, so the
    // comparison covers the deletion alone.
    const auto before = logLinesStarting("account: ").size();
    EXPECT_EQ(deleteAccount(), Message());
    const auto deletion = auth.journalOf("delete-account");
    ASSERT_EQ(deletion.size(), 1u);
    EXPECT_EQ(deletion[0]["target"], "/functions/v1/billing/delete-account");
    const auto& headers = deletion[0]["headers"];
    EXPECT_EQ(headers["Authorization"], "Bearer " + session->accessToken);
    EXPECT_EQ(headers["apikey"], publishableKey);
    EXPECT_EQ(headers["x-region"], "eu-west-1");
    EXPECT_EQ(headers["Content-Type"], "application/json");
    EXPECT_EQ(headers["Accept"], "application/json");
    EXPECT_EQ(deletion[0]["body"], "{}");
    EXPECT_EQ(deletion[0]["answer"]["status"], 200);
    EXPECT_FALSE(account()->isSignedIn());
    EXPECT_EQ(storedItem(), std::nullopt);
    const auto lines = logLinesStarting("account: ");
    EXPECT_EQ(std::vector(lines.begin() + static_cast<long>(before), lines.end()),
              (std::vector<std::string>{"account: deletion requested",
                                        "account: deleted on the server; signing out on this Mac"}));
}

// A status of 200 is not enough for success: "deleted" being false or null, an empty body and an
// overlong one are all told as no answer. A 401 or 403 means a lost session only when its body has
// a form of the service's own refusal; otherwise the word carries the bare status, as in
// "unexpected_401".
TEST_F(AccountDeletionTest, EachRefusalGivesItsWordAndItsMessage) {
    const std::string unavailable =
        "Your account was not deleted: a service that deleting it needs is unavailable "
        "right now. Try again a little later. ";
    struct Case {
        std::string word;
        Json answer;
        std::string sentence;
    };
    const Case cases[] = {
        {"unexpected_200", {{"status", 200}, {"body", R"({"deleted":false})"}}, noAnswer},
        {"unexpected_200", {{"status", 200}, {"body", R"({"deleted":null})"}}, noAnswer},
        {"unexpected_200", {{"status", 200}, {"body", ""}}, noAnswer},
        {"unexpected_200", {{"status", 200}, {"filler", 70000}}, noAnswer},
        {"unexpected_404", {{"status", 404}}, noAnswer},
        {"unexpected_302",
         {{"status", 302}, {"headers", {{"Location", "https://other.test/delete"}}}},
         noAnswer},
        // The service's own refusal of the session, by the functions gateway and by the service.
        {"auth", {{"status", 401}, {"body", R"({"code":401,"message":"Invalid JWT"})"}}, sessionGone},
        {"auth",
         {{"status", 401}, {"body", R"({"code":"UNAUTHORIZED_INVALID_JWT_FORMAT","message":"Invalid JWT"})"}},
         sessionGone},
        {"auth",
         {{"status", 403}, {"body", R"({"code":403,"error_code":"bad_jwt","msg":"invalid JWT"})"}},
         sessionGone},
        // The same statuses from whatever stands in front of it say nothing of the session.
        {"unexpected_401", {{"status", 401}}, noAnswer},
        {"unexpected_401",
         {{"status", 401}, {"contentType", "text/html"}, {"body", "<html>Sign in to the network</html>"}},
         noAnswer},
        {"unexpected_403", {{"status", 403}, {"body", R"({"message":"Forbidden"})"}}, noAnswer},
        {"unexpected_401", {{"status", 401}, {"body", R"({"error":{"code":401}})"}}, noAnswer},
        {"unavailable", {{"status", 503}}, unavailable},
        {"network", {{"status", 200}, {"body", R"({"del)"}, {"end", "cut"}}, noAnswer},
    };
    ASSERT_EQ(signIn(), Outcome());
    // The answers are queued in table order and used up one per deletion, so the loop below must
    // run over the same table in the same order.
    Json entries = Json::array();
    for (const auto& c : cases) {
        entries.push_back(c.answer);
    }
    auth.script({{"answers", {{"delete-account", entries}}}});
    for (const auto& c : cases) {
        EXPECT_EQ(deleteAccount(), Message(c.sentence + support)) << c.answer.dump().substr(0, 60);
        // The log keeps growing through the loop, so the newest refusal line is the one that
        // belongs to this case.
        EXPECT_EQ(logLinesStarting("account: deletion refused").back(),
                  "account: deletion refused (" + c.word + ")");
    }
    // Holds even after the "auth" rows, which also lets the later rows be sent with the same
    // session.
    EXPECT_TRUE(account()->isSignedIn()) << "nothing deleted, nothing signed out";
}

TEST_F(AccountDeletionTest, WithoutAConfigurationOrASessionNothingIsSent) {
    EXPECT_EQ(deleteAccount(), Message(sessionGone + support)) << "not signed in";
    // Taking the address away leaves the account without a configuration; the person reads the
    // same text as without a session, and the log gives the same word.
    platform::Environment::current().set("SUPABASE_URL", std::nullopt);
    EXPECT_EQ(deleteAccount(), Message(sessionGone + support)) << "no configuration";
    EXPECT_EQ(logCount("account: deletion refused (auth)"), 2);
    EXPECT_TRUE(auth.journal().empty());
}

TEST_F(AccountDeletionTest, ARejectedRefreshBeforeTheRequestIsAnExpiredSession) {
    // A token with 60 seconds left is refreshed before it is handed out, so the deletion has to
    // pass through a refresh first.
    auth.script({{"lifetime", 60}});
    ASSERT_EQ(signIn(), Outcome());
    auth.script({{"lifetime", 60},
                 {"answers", {{"refresh", {{{"status", 401}, {"body", R"({"error":"invalid_grant"})"}}}}}}});
    EXPECT_EQ(deleteAccount(), Message(sessionGone + support));
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u) << "the token was refreshed first";
    EXPECT_TRUE(auth.journalOf("delete-account").empty());
    auth.script({{"lifetime", 60}});
    ASSERT_EQ(signIn(), Outcome());
    // The refresh itself is answered this time, but the rotated session cannot be saved. That
    // failure says nothing about the session being invalid, so it is worded as no answer and
    // logged as "network".
    platform::SecretStore::shared().forceNextStatus(platform::SecretStore::Operation::update,
                                                    platform::SecretStore::ioError);
    EXPECT_EQ(deleteAccount(), Message(noAnswer + support)) << "a token failing otherwise: no answer";
    EXPECT_EQ(logCount("account: deletion refused (network)"), 1);
}

TEST_F(AccountDeletionTest, TwoCallsSendOneRequestAndOnlyTheFirstIsAnswered) {
    ASSERT_EQ(signIn(), Outcome());
    // The last piece of the service's answer is held until the gate is released, which keeps the
    // first deletion open while the second call is made.
    const auto released = gate("deletion");
    auth.script({{"answers", {{"delete-account", {{{"lastPieceAfter", released.string()}}}}}}});
    testing::Answers<Message> first;
    testing::Answers<Message> second;
    AccountDeletion::shared().deleteAccount(reading(first.collector()));
    AccountDeletion::shared().deleteAccount(reading(second.collector()));
    ASSERT_TRUE(waitForRequests("delete-account", 1));
    release(released);
    ASSERT_TRUE(first.waitFor());
    EXPECT_EQ(first.all(), std::vector<Message>{Message()});
    // Lets queued work finish, so a late answer to the second call would show in the count that
    // follows.
    clock.runUntilIdle();
    EXPECT_EQ(second.count(), 0u);
    EXPECT_EQ(auth.journalOf("delete-account").size(), 1u);
    EXPECT_EQ(logCount("account: deletion requested"), 1);
    // The account is signed out by now, hence this message. That it comes at all shows the first
    // deletion no longer blocks new calls.
    EXPECT_EQ(deleteAccount(), Message(sessionGone + support))
        << "after the completion, a call is taken again";
}

TEST_F(AccountDeletionTest, ADeletionWhoseSignOutFailsSaysSoInTheAccountsOwnWords) {
    ASSERT_EQ(signIn(), Outcome());
    // Makes the removal of the stored session fail after the service has already deleted the
    // account.
    platform::SecretStore::shared().forceNextStatus(platform::SecretStore::Operation::remove,
                                                    platform::SecretStore::ioError);
    // The second half is the sentence AccountErrorWords gives for an unknown failure, here in its
    // Russian default; the technical cause goes to the log line checked below.
    EXPECT_EQ(
        deleteAccount(),
        Message(
            "Your account was deleted, but Marlet could not sign out on this Mac. Не получилось. Попробуйте "
            "ещё раз — причину я записала в журнал."));
    EXPECT_EQ(logCount("account: deleted, but the local sign-out failed"), 1);
    EXPECT_EQ(
        logCount("account: failure shown in own words - MarletSupabaseAccountError: Marlet could not save "
                 "the account session in macOS Keychain."),
        1);
}

} // namespace
} // namespace marlet
