/*
 * Checks the records that hold a session, from the keychain item through the stored and wire JSON
 * to what an account makes of the item. The first tests drive the store against the shared
 * keychain, looking at the item directly through a query and forcing statuses to reach the failure
 * paths. The record tests take a valid record and break one key at a time. The last two tests save
 * an item and then ask an account about it, which shows that the account applies stricter rules
 * than the decoding does.
 */
#include "account/MarletSupabaseKeychainStore.hpp"
#include "account/TokenEndpointRecords.hpp"
#include "account/tests/AuthServiceTest.hpp"
#include "platform/runtime/Date.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
using platform::SecretStore;

// The store and the direct query address the same item, so a test can act through one and check
// through the other.
class SessionRecordsTest : public testing::AppTest {
protected:
    SecretStore& keychain = SecretStore::shared();
    // Built from `keychain`, so it has to be declared after it.
    MarletSupabaseKeychainStore store{keychain, "com.marlet"};
    // Spells out the names the store must derive: the given prefix plus ".supabase-auth", and a
    // fixed account name.
    SecretStore::Query query{"com.marlet.supabase-auth", "session-v1"};
};

TEST_F(SessionRecordsTest, TheItemIsThisBuildsOwnAndNeverASynchronisedOne) {
    using Loaded = decltype(store.load());
    // No item is a success holding nothing, which differs from a failed read, an error.
    EXPECT_EQ(store.load(), Loaded(std::nullopt));
    EXPECT_TRUE(store.remove()) << "removing no item succeeds";

    ASSERT_TRUE(store.save("one"));
    auto made = keychain.attributes(query);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->accessible, SecretStore::Accessibility::afterFirstUnlockThisDeviceOnly);
    ASSERT_TRUE(store.remove());
    // Puts an item with another accessibility in place first, so the next save has to update and
    // can't add.
    ASSERT_EQ(keychain.add(query, {"older", SecretStore::Accessibility::whenUnlocked}), SecretStore::success);
    ASSERT_TRUE(store.save("two"));
    EXPECT_EQ(store.load(), Loaded("two"));
    EXPECT_EQ(keychain.attributes(query)->accessible, SecretStore::Accessibility::whenUnlocked)
        << "a save replaces the data alone";

    MarletSupabaseKeychainStore local(keychain, "com.marlet.local");
    EXPECT_EQ(local.service(), "com.marlet.local.supabase-auth");
    EXPECT_EQ(local.load(), Loaded(std::nullopt)) << "another build's item is not this one's";

    // Same service and account, differing only in being synchronised, so the keychain holds it
    // beside the local item.
    SecretStore::Query synchronised = query;
    synchronised.synchronizable = true;
    ASSERT_EQ(keychain.add(synchronised, {"cloud"}), SecretStore::success);
    // Removes the local "two"; the load after it must find nothing, although the synchronised item
    // is still there.
    ASSERT_TRUE(store.remove());
    EXPECT_EQ(store.load(), Loaded(std::nullopt));
    EXPECT_TRUE(keychain.attributes(synchronised)) << "the synchronised item is never touched";
    // With only the synchronised item present, the save must add a local one and not write over
    // "cloud".
    ASSERT_TRUE(store.save("three"));
    EXPECT_EQ(keychain.attributes(synchronised)->data, "cloud");
}

TEST_F(SessionRecordsTest, EveryRefusalOfTheKeychainIsStorageUnavailable) {
    ASSERT_TRUE(store.save("kept"));
    // Converts to the result type of load, save and remove alike, so one value serves all the
    // comparisons.
    const auto unavailable = std::unexpected(MarletSupabaseAccountError::secureStorageUnavailable);
    keychain.forceNextStatus(SecretStore::Operation::copy, SecretStore::ioError);
    EXPECT_EQ(store.load(), decltype(store.load())(unavailable));
    keychain.forceNextStatus(SecretStore::Operation::update, SecretStore::ioError);
    EXPECT_EQ(store.save("lost"), decltype(store.save(""))(unavailable));
    // A save updates first and adds when there is no item. Here the update finds none and the add
    // then meets a duplicate, as if another writer had come in between; the save reports failure.
    keychain.forceNextStatus(SecretStore::Operation::update, SecretStore::itemNotFound);
    keychain.forceNextStatus(SecretStore::Operation::add, SecretStore::duplicateItem);
    EXPECT_EQ(store.save("lost"), decltype(store.save(""))(unavailable));
    keychain.forceNextStatus(SecretStore::Operation::remove, SecretStore::authFailed);
    EXPECT_EQ(store.remove(), decltype(store.remove())(unavailable));
    // The item still holds its first value after the failed saves and the failed removal.
    EXPECT_EQ(store.load(), decltype(store.load())("kept"));
    EXPECT_TRUE(logLines().empty()) << "the store writes no line of its own";
}

TEST_F(SessionRecordsTest, TheStoredRecordNeedsAllFiveKeysOfTheirTypes) {
    const StoredSession session{"a", "r", 0, "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "p@example.com"};
    const auto encoded = session.encoded();
    ASSERT_TRUE(encoded);
    // Compares parsed values, so the order of the keys in the text doesn't matter.
    EXPECT_EQ(Json::parse(*encoded), (Json{{"access_token", "a"},
                                           {"refresh_token", "r"},
                                           {"expires_at", 0},
                                           {"user_id", session.userID},
                                           {"email", "p@example.com"}}));
    EXPECT_EQ(StoredSession::decoded(*encoded), session);
    // Expiry counts from 2001, not from 1970. The 31 years between have 8 leap days: 11323 days of
    // 86400 s make 978307200.
    EXPECT_EQ(platform::Date{StoredSession::decoded(*encoded)->expiresAt}.unix(), 978307200.0)
        << "0 is the reference date, 2001-01-01 UTC";
    // Unknown keys are ignored and fractions kept. "u" and "e" pass as user id and e-mail, because
    // decoding checks types and leaves the form of the values to the account.
    EXPECT_EQ(StoredSession::decoded(R"({"access_token":"a","refresh_token":"r","expires_at":12.5,)"
                                     R"("user_id":"u","email":"e","extra":1})")
                  ->expiresAt,
              12.5);
    for (const char* key : {"access_token", "refresh_token", "expires_at", "user_id", "email"}) {
        Json missing = Json::parse(*encoded);
        missing.erase(key);
        EXPECT_FALSE(StoredSession::decoded(missing.dump())) << key;
        // Puts the erased key back with a wrong type: text for the number, a number for the texts.
        missing[key] = key == std::string("expires_at") ? Json("0") : Json(1);
        EXPECT_FALSE(StoredSession::decoded(missing.dump())) << key << " of another type";
    }
    EXPECT_FALSE(StoredSession::decoded("[]"));
    EXPECT_FALSE(StoredSession::decoded("not json"));
    // JSON has no infinity, so encoding gives no result. The extra parentheses keep the macro from
    // splitting its argument at the commas in the braces.
    EXPECT_FALSE((StoredSession{"a", "r", std::numeric_limits<double>::infinity(), "u", "e"}.encoded()));
}

TEST_F(SessionRecordsTest, TheWireRecordsHaveTheirKeysExactly) {
    EXPECT_EQ(Json::parse(PKCEGrant{"c", "v"}.encoded()), (Json{{"auth_code", "c"}, {"code_verifier", "v"}}));
    EXPECT_EQ(Json::parse(RefreshGrant{"r"}.encoded()), (Json{{"refresh_token", "r"}}));
    // The null e-mail and the extra key are both acceptable, so each failure below comes from the
    // one change made to this answer.
    const Json answer = {{"access_token", "a"},
                         {"refresh_token", "r"},
                         {"expires_in", 3600},
                         {"token_type", "bearer"},
                         {"user", {{"id", "u"}, {"email", nullptr}}},
                         {"extra", true}};
    const auto decoded = TokenResponse::decoded(answer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->expiresIn, 3600.0);
    EXPECT_EQ(decoded->user.email, std::nullopt);
    for (const char* key : {"access_token", "refresh_token", "expires_in", "token_type", "user"}) {
        Json missing = answer;
        missing.erase(key);
        EXPECT_FALSE(TokenResponse::decoded(missing)) << key;
    }
    Json withoutId = answer;
    withoutId["user"].erase("id");
    EXPECT_FALSE(TokenResponse::decoded(withoutId));
    // An e-mail may be null, but a value of another type fails the whole answer.
    Json numberEmail = answer;
    numberEmail["user"]["email"] = 7;
    EXPECT_FALSE(TokenResponse::decoded(numberEmail));
    // A number written as text is not converted.
    Json textLifetime = answer;
    textLifetime["expires_in"] = "3600";
    EXPECT_FALSE(TokenResponse::decoded(textLifetime));
}

// What the account makes of the item it reads at first use.
class StoredItemTest : public testing::AuthServiceTest {};

// A broken item is neither repaired nor deleted: the account reads as signed out and the bytes
// stay as they were.
TEST_F(StoredItemTest, AnItemThatBreaksARuleCountsAsSignedOutAndStays) {
    const StoredSession good = sessionExpiringIn(3600);
    struct Case {
        std::string name;
        std::string bytes;
        bool signedIn;
    };
    // Changes one field of a valid session, so a refusal can be traced to that field alone.
    auto with = [&](auto change) {
        StoredSession session = good;
        change(session);
        return *session.encoded();
    };
    // An expired session still counts as signed in. The oversized item is valid JSON followed by
    // 65536 spaces, which a parser would accept, so its length alone must turn it away. The item
    // without an e-mail is written by hand, because encoding a session writes all five keys.
    const Case cases[] = {
        {"good", *good.encoded(), true},
        {"upper-case user id",
         with([](StoredSession& s) { s.userID = "4F6B0D52-9C3E-4A51-8D7E-2B1F0C9A6E13"; }), true},
        {"expired", with([](StoredSession& s) { s.expiresAt = 0; }), true},
        {"space in the access token", with([](StoredSession& s) { s.accessToken = "access token"; }), false},
        {"empty refresh token", with([](StoredSession& s) { s.refreshToken = ""; }), false},
        {"refresh token of 4097 bytes",
         with([](StoredSession& s) { s.refreshToken = std::string(4097, 'r'); }), false},
        {"user id in braces", with([](StoredSession& s) { s.userID = "{" + s.userID + "}"; }), false},
        {"e-mail without @", with([](StoredSession& s) { s.email = "person.example.com"; }), false},
        {"no e-mail",
         R"({"access_token":"a","refresh_token":"r","expires_at":1,"user_id":")" + good.userID + "\"}",
         false},
        {"over 65536 bytes",
         with([](StoredSession& s) { s.accessToken = std::string(16384, 'a'); }) + std::string(65536, ' '),
         false},
        {"not JSON", "session", false},
    };
    for (const auto& c : cases) {
        // Each case needs a new account, since the item is read at first use and an account that
        // has read one would not show the next.
        auto services = MarletSupabaseAccount::liveServices();
        auto fresh =
            std::make_shared<MarletSupabaseAccount>(*MarletSupabaseConfiguration::current(), services);
        // Saved after the account is made and before its first question, so the account must read
        // the item when asked and not when built.
        ASSERT_TRUE(MarletSupabaseKeychainStore().save(c.bytes));
        EXPECT_EQ(fresh->isSignedIn(), c.signedIn) << c.name;
        EXPECT_FALSE(fresh->awaitsKeychainAnswer()) << c.name;
        EXPECT_EQ(platform::SecretStore::shared().attributes(itemQuery())->data, c.bytes)
            << c.name << " stays";
    }
    EXPECT_TRUE(logLinesStarting("account/").empty()) << "reading the item writes no line";
}

// An account is looked up by its configuration, while the stored session is not tied to it.
TEST_F(StoredItemTest, AccountsAreOnePerConfigurationAndShareTheItem) {
    EXPECT_EQ(MarletSupabaseAccount::shared(std::nullopt), nullptr);
    auto first = account();
    EXPECT_EQ(MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current()), first);
    storeItem(sessionExpiringIn(3600));
    auto otherKey = *MarletSupabaseConfiguration::current();
    // One more character in the key makes a different configuration, and so a different account.
    otherKey.publishableKey += "x";
    auto other = MarletSupabaseAccount::shared(otherKey);
    EXPECT_NE(other, first);
    // The second account finds the e-mail without having signed in itself.
    EXPECT_EQ(other->email(), "person@example.com") << "the same item";
}

} // namespace
} // namespace marlet
