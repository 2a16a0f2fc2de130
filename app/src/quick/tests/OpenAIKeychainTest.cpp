/*
 * Checks how OpenAIKeychain reads, saves, recreates and migrates the API key, by the item left in
 * the secret store and the lines left in the log. A test sets up the item through secrets, queues
 * failures with forceNextStatus, calls the keychain and then looks at both. The keychain keeps a
 * found key in memory, so a change made straight in the store stays unseen until a write or
 * invalidateCache. A queued status waits for a later call of its operation, so queue it just
 * before the call it is meant for.
 */
#include "quick/OpenAIKeychain.hpp"

#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace marlet {
namespace {

using platform::SecretStore;

const std::string secretKey = "sk-test-0123456789abcdef";

// The person's key on the test's own Keychain stand-in, as the installed app sees it.
class OpenAIKeychainTest : public testing::InstalledAppTest {
protected:
    // The scan looks for the prefix alone, so a key used in a new test has to contain "sk-", or
    // its leak into the log would pass unnoticed.
    void TearDown() override {
        for (const auto& line : logLines()) {
            EXPECT_EQ(line.find("sk-"), std::string::npos) << "a key in the log: " << line;
        }
        InstalledAppTest::TearDown();
    }
    SecretStore::Query item(const std::string& service = "com.marlet.openai") { return {service, "api-key"}; }
    void store(const std::string& data, const std::string& service = "com.marlet.openai") {
        ASSERT_EQ(secrets.add(item(service), {data}), SecretStore::success);
    }
    // Reads the store past the keychain and its cache. It returns the data even of an item whose
    // reads are denied, which the test of the unreadable item depends on.
    std::optional<std::string> stored(const std::string& service = "com.marlet.openai") {
        auto attributes = secrets.attributes(item(service));
        return attributes ? std::optional(attributes->data) : std::nullopt;
    }
    std::vector<std::string> keychainLines() { return logLinesStarting("Keychain: "); }

    SecretStore& secrets = SecretStore::shared();
    // Built with the fixture, before a test body can change the bundle info, so a test for another
    // bundle makes its own.
    OpenAIKeychain keychain;
};

TEST_F(OpenAIKeychainTest, AFoundKeyIsCachedUntilAWriteAndAFailedReadIsAskedAgain) {
    EXPECT_EQ(keychain.service(), "com.marlet.openai");
    EXPECT_FALSE(keychain.apiKey());
    EXPECT_TRUE(keychainLines().empty()) << "a person who never entered a key leaves no line";

    // The miss above must not be cached, or the key added here would stay invisible.
    store(secretKey);
    EXPECT_EQ(keychain.apiKey(), secretKey);
    ASSERT_EQ(secrets.remove(item()), SecretStore::success);
    EXPECT_EQ(keychain.apiKey(), secretKey) << "from the cache";

    ASSERT_TRUE(keychain.save("sk-second"));
    // Changed behind the keychain after the save: a cache still holding the first key, or filled
    // with "sk-second" by the save, would give the wrong answer below.
    ASSERT_EQ(secrets.update(item(), "sk-third"), SecretStore::success);
    EXPECT_EQ(keychain.apiKey(), "sk-third") << "a save empties the cache";

    ASSERT_EQ(secrets.update(item(), "sk-fourth"), SecretStore::success);
    keychain.invalidateCache();
    EXPECT_EQ(keychain.apiKey(), "sk-fourth");

    EXPECT_TRUE(keychain.remove());
    EXPECT_FALSE(stored());
    EXPECT_FALSE(keychain.apiKey()) << "a delete empties the cache";
    EXPECT_TRUE(keychain.remove()) << "no item counts as removed";
}

TEST_F(OpenAIKeychainTest, AFailedReadLogsItsCodeAndReasonAndCachesNothing) {
    store(secretKey);
    struct Case {
        SecretStore::Status status;
        bool asksWithDialog; // the quiet read's refusal is asked again with the dialog, refused too
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {SecretStore::userCanceled, false,
         "Keychain: key read failed, code -128 — the person closed the keychain dialog"},
        {SecretStore::authFailed, true,
         "Keychain: key read failed, code -25293 — keychain refused: the item does not trust the app"},
        {SecretStore::interactionNotAllowed, true,
         "Keychain: key read failed, code -25308 — keychain locked"},
        {SecretStore::ioError, false, "Keychain: key read failed, code -36 — Security framework code"},
        {SecretStore::itemNotFound, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto before = keychainLines().size();
        secrets.forceNextStatus(SecretStore::Operation::copy, c.status);
        // One queued status answers one read of the store. With a single one queued, the second
        // ask would reach the item and return the key.
        if (c.asksWithDialog) {
            secrets.forceNextStatus(SecretStore::Operation::copy, c.status);
        }
        EXPECT_FALSE(keychain.apiKey()) << c.status;
        const auto lines = keychainLines();
        ASSERT_EQ(lines.size(), before + (c.line ? 1 : 0)) << c.status;
        if (c.line) {
            EXPECT_EQ(lines.back(), *c.line);
        }
        EXPECT_EQ(keychain.apiKey(), secretKey) << "asked again: " << c.status;
        // The successful read above cached the key. Left there, it would answer the next case
        // before its forced status was used.
        keychain.invalidateCache();
    }
}

TEST_F(OpenAIKeychainTest, AnEmptyOrUndecodableValueIsNoKey) {
    // The bytes FF and FE cannot occur in UTF-8. The store hands over both values without an
    // error, hence code 0 in the line: the read worked and the value was turned down. The first
    // round has no item to remove, so that status is ignored; the second must clear the first
    // value before it can add its own.
    for (const std::string& value : {std::string(), std::string("sk-\xff\xfe")}) {
        (void)secrets.remove(item());
        ASSERT_EQ(secrets.add(item(), {value}), SecretStore::success);
        const auto before = keychainLines().size();
        EXPECT_FALSE(keychain.apiKey());
        ASSERT_EQ(keychainLines().size(), before + 1);
        EXPECT_EQ(keychainLines().back(), "Keychain: key read failed, code 0 — Security framework code");
    }
}

TEST_F(OpenAIKeychainTest, ASaveTrustsTheAppAndAFailedUpdateRecreatesTheItem) {
    ASSERT_TRUE(keychain.save(secretKey));
    auto attributes = secrets.attributes(item());
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->data, secretKey);
    EXPECT_EQ(attributes->accessible, SecretStore::Accessibility::afterFirstUnlockThisDeviceOnly);
    EXPECT_EQ(attributes->accessDescriptor, "Marlet - ключ OpenAI");
    EXPECT_TRUE(keychainLines().empty());

    // The refused update sends the save down its second path, where the item is made anew. The
    // save still counts as a success, and only the log tells of the detour.
    secrets.forceNextStatus(SecretStore::Operation::update, SecretStore::authFailed);
    ASSERT_TRUE(keychain.save("sk-second"));
    EXPECT_EQ(stored(), "sk-second");
    EXPECT_EQ(keychainLines(),
              std::vector<std::string>{"Keychain: update failed (code -25293 — keychain refused: "
                                       "the item does not trust the app), recreating the item"});
    EXPECT_FALSE(keychain.save("\xff")) << "not UTF-8: the Keychain is not touched";
    EXPECT_EQ(stored(), "sk-second");
}

TEST_F(OpenAIKeychainTest, AFailedAddAfterTheOldItemWentWritesTheOldKeyBack) {
    store(secretKey);
    secrets.forceNextStatus(SecretStore::Operation::update, SecretStore::authFailed);
    // One add failure is queued, so the add of the new key fails and the next add, which puts the
    // old key back, goes through. The lines below show that order: update refused, write failed,
    // former item written back.
    secrets.forceNextStatus(SecretStore::Operation::add, SecretStore::ioError);
    EXPECT_FALSE(keychain.save("sk-second"));
    EXPECT_EQ(stored(), secretKey) << "the key the item held survives";
    EXPECT_EQ(keychainLines(),
              (std::vector<std::string>{
                  "Keychain: update failed (code -25293 — keychain refused: the item does not "
                  "trust the app), recreating the item",
                  "Keychain: key write failed, code -36 — Security framework code",
                  "Keychain: the former key item was written back"}));

    // False from a recreation means the item was not renewed, not that the key is gone.
    secrets.forceNextStatus(SecretStore::Operation::add, SecretStore::ioError);
    EXPECT_FALSE(keychain.recreateTrustingApp());
    EXPECT_EQ(stored(), secretKey) << "a recreation that cannot add keeps the key";
    EXPECT_EQ(keychainLines().back(), "Keychain: key item recreated trusting Marlet - failed");
}

// An item that no longer trusts the app cannot be read back, so it could not be written back: it
// stays until the new key is stored.
TEST_F(OpenAIKeychainTest, AnItemThatCannotBeReadBackStaysUntilTheNewKeyIsStored) {
    const SecretStore::Query pending{"com.marlet.openai", "api-key.pending"};
    // The denied read keeps the keychain from taking a copy of the old key, and the refused update
    // keeps it from changing the item in place. A save spends the queued status, so this runs
    // before each one.
    auto untrusted = [&] {
        secrets.requireAnswer(item(), SecretStore::Answer::deny, SecretStore::authFailed);
        secrets.forceNextStatus(SecretStore::Operation::update, SecretStore::authFailed);
    };
    store(secretKey);
    untrusted();
    secrets.forceNextStatus(SecretStore::Operation::add, SecretStore::ioError);
    EXPECT_FALSE(keychain.save("sk-second"));
    EXPECT_EQ(stored(), secretKey) << "the old item stays when the new key cannot be written";
    EXPECT_EQ(keychainLines().back(), "Keychain: key write failed, code -36 — Security framework code; the "
                                      "stored key item cannot be read back and is kept as it was");

    untrusted();
    // With its removal refused, the old item keeps its name and the new key cannot be added under
    // it: -25299 is the duplicate item code. The save returns false although the new key sits in
    // the pending item.
    secrets.forceNextStatus(SecretStore::Operation::remove, SecretStore::authFailed);
    secrets.forceNextStatus(SecretStore::Operation::remove, SecretStore::authFailed);
    EXPECT_FALSE(keychain.save("sk-third"));
    EXPECT_EQ(stored(), secretKey);
    EXPECT_EQ(secrets.attributes(pending)->data, "sk-third") << "the new key is not lost either";
    EXPECT_EQ(keychainLines().back(),
              "Keychain: key write failed, code -25299 — Security framework code; the "
              "new key is kept in the pending item");

    // The pending item still holds "sk-third" here, so this save also has to cope with a leftover
    // from an earlier failure.
    untrusted();
    EXPECT_TRUE(keychain.save("sk-fourth"));
    EXPECT_EQ(stored(), "sk-fourth");
    EXPECT_FALSE(secrets.attributes(pending)) << "the pending item goes once the key is in its own";
}

TEST_F(OpenAIKeychainTest, ARecreationRewritesTheItemOnlyWhenThereIsAKey) {
    EXPECT_FALSE(keychain.recreateTrustingApp());
    EXPECT_TRUE(keychainLines().empty());

    // Planted without a descriptor, so the one found afterwards can only come from the recreation.
    ASSERT_EQ(secrets.add(item(), {secretKey, SecretStore::Accessibility::whenUnlocked, std::nullopt}),
              SecretStore::success);
    EXPECT_TRUE(keychain.recreateTrustingApp());
    auto attributes = secrets.attributes(item());
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->data, secretKey);
    EXPECT_EQ(attributes->accessDescriptor, "Marlet - ключ OpenAI");
    EXPECT_EQ(keychainLines(),
              std::vector<std::string>{"Keychain: key item recreated trusting Marlet - succeeded"});
}

TEST_F(OpenAIKeychainTest, MigrationCopiesTheFirstFormerKeyOnlyWhenTheCurrentServiceHasNone) {
    store("sk-first", "com.torvane.marlet.openai");
    store("sk-second", "com.local.veltane.openai");
    EXPECT_TRUE(keychain.migrateFromLegacyServices());
    EXPECT_EQ(stored(), "sk-first") << "the first former service wins";
    EXPECT_EQ(stored("com.torvane.marlet.openai"), "sk-first") << "the former item stays";
    EXPECT_EQ(keychainLines(),
              std::vector<std::string>{"Keychain: migrated the API key to the Marlet service"});
    EXPECT_FALSE(keychain.migrateFromLegacyServices()) << "the current service has a key now";

    // Of the items this test made, only the one under "com.local.veltane.openai" is left. The
    // failed add gives false and leaves the current service empty.
    ASSERT_EQ(secrets.remove(item()), SecretStore::success);
    ASSERT_EQ(secrets.remove(item("com.torvane.marlet.openai")), SecretStore::success);
    secrets.forceNextStatus(SecretStore::Operation::copy, SecretStore::itemNotFound);
    secrets.forceNextStatus(SecretStore::Operation::copy, SecretStore::itemNotFound);
    secrets.forceNextStatus(SecretStore::Operation::add, SecretStore::ioError);
    EXPECT_FALSE(keychain.migrateFromLegacyServices()) << "a failed save does not go on to the next service";
    EXPECT_FALSE(stored());
}

TEST_F(OpenAIKeychainTest, TheLocalBuildHasNoFormerServices) {
    // The bundle info is set before the keychain is made, and the service follows it:
    // "com.marlet.local" gives "com.marlet.local.openai".
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.local"}});
    OpenAIKeychain local;
    EXPECT_EQ(local.service(), "com.marlet.local.openai");
    store("sk-first", "com.torvane.marlet.openai");
    EXPECT_FALSE(local.migrateFromLegacyServices());
    EXPECT_FALSE(stored("com.marlet.local.openai"));
}

TEST_F(OpenAIKeychainTest, ConcurrentReadsAndInvalidationsShareTheCacheSafely) {
    store(secretKey);
    std::vector<std::thread> threads;
    std::atomic<int> found = 0;
    // Thread 0 empties the cache 50 times while three others read 50 times each. An emptied cache
    // only sends a read back to the store, so 3 × 50 = 150 reads must find the key; one that came
    // back empty or different would lower the count.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (t == 0) {
                    keychain.invalidateCache();
                } else if (keychain.apiKey() == secretKey) {
                    ++found;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(found, 150);
}

} // namespace
} // namespace marlet
