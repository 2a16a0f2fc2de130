/*
 * Checks a store of secret items that lives in one JSON file and answers with keychain statuses.
 * Tests act on a store and then often put a new one over the same file, to tell what was saved
 * from what was merely in memory. A file that cannot be read as items is judged only after a quiet
 * time on the test's clock; changes made meanwhile are held and written later. Other writers are
 * played by a second store, by forked processes and by a foreign writer, and the class near the
 * end fits the store to a shared table of such cases.
 */
#include "platform/foundation/SecretStore.hpp"

#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AwaitedAnswers.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/ForkedWriters.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WriterTable.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace marlet::platform;
namespace fs = std::filesystem;
using Store = SecretStore;

namespace {

class SecretStoreTest : public marlet::testing::TempHomeTest {
protected:
    fs::path file() const { return home.path() / "Library" / "Keychains" / "marlet-secrets.json"; }
    // What a later process sees.
    Store& restart() { return platform.install(std::make_shared<Store>()); }

    const Store::Query session{"com.marlet.supabase-auth", "session-v1"};
    const Store::Query apiKey{"com.marlet.openai", "api-key"};
};

} // namespace

TEST_F(SecretStoreTest, ItemsAreAddedReadUpdatedAndDeletedWithKeychainStatuses) {
    Store& store = Store::shared();
    EXPECT_EQ(store.copy(session).status, Store::itemNotFound);
    EXPECT_EQ(store.update(session, "x"), Store::itemNotFound);
    EXPECT_EQ(store.remove(session), Store::itemNotFound);

    // The length is given because the value holds a zero byte, where a C string would end. It
    // counts 20 characters of JSON, that zero, the byte 0xff and the literal's own closing zero.
    // The secret must come back byte for byte although the file is JSON.
    std::string secret("{\"access_token\":\"t\"}\0\xff", 23);
    EXPECT_EQ(store.add(session, {secret, Store::Accessibility::afterFirstUnlockThisDeviceOnly}),
              Store::success);
    EXPECT_EQ(store.add(session, {"other"}), Store::duplicateItem);
    // The byte 0xff is not valid UTF-8, so it cannot be part of a service name. The data has no
    // such limit, as the item above shows.
    EXPECT_EQ(store.add({"\xff", "account"}, {"x"}), Store::param);
    EXPECT_EQ(store.copy(session).data, secret);
    // An item that synchronises is another item.
    EXPECT_EQ(store.copy({session.service, session.account, true}).status, Store::itemNotFound);
    EXPECT_EQ(store.copy(apiKey).status, Store::itemNotFound);

    EXPECT_EQ(store.update(session, "refreshed"), Store::success);
    auto stored = restart().attributes(session);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data, "refreshed");
    // An update replaces the data alone; the accessibility given when the item was added stays.
    EXPECT_EQ(stored->accessible, Store::Accessibility::afterFirstUnlockThisDeviceOnly);

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(Store::shared().remove(session), Store::success);
    EXPECT_EQ(restart().copy(session).status, Store::itemNotFound);
}

TEST_F(SecretStoreTest, AForcedStatusAnswersTheNextCallOfItsOperationOnly) {
    Store& store = Store::shared();
    ASSERT_EQ(store.add(apiKey, {"sk-1"}), Store::success);
    // Forced statuses queue up for each operation. The two for copy are used in this order, and
    // the one for update waits until an update is made.
    store.forceNextStatus(Store::Operation::copy, Store::userCanceled);
    store.forceNextStatus(Store::Operation::copy, Store::authFailed);
    store.forceNextStatus(Store::Operation::update, Store::interactionNotAllowed);

    EXPECT_EQ(store.copy(apiKey).status, Store::userCanceled);
    auto refused = store.copy(apiKey);
    EXPECT_EQ(refused.status, Store::authFailed);
    EXPECT_EQ(refused.data, std::nullopt);
    EXPECT_EQ(store.update(apiKey, "sk-2"), Store::interactionNotAllowed);
    // The queue is used up, so this is a real read, and it shows that the refused update changed
    // nothing.
    EXPECT_EQ(store.copy(apiKey).data, "sk-1");
    EXPECT_EQ(store.update(apiKey, "sk-2"), Store::success);
}

TEST_F(SecretStoreTest, AnItemNotReleasedToThisBuildRefusesQuietReadsAndAsksOtherwise) {
    Store& store = Store::shared();
    ASSERT_EQ(store.add(apiKey, {"sk-1"}), Store::success);

    // The third argument is the status for a read that may not ask. Where it is left out, as
    // further down, such a read gets interactionNotAllowed. A read that may ask opens the dialog,
    // and a denial there comes back as userCanceled.
    store.requireAnswer(apiKey, Store::Answer::deny, Store::authFailed);
    EXPECT_EQ(store.copy(apiKey, Store::Interaction::notAllowed).status, Store::authFailed);
    EXPECT_EQ(store.copy(apiKey).status, Store::userCanceled);
    EXPECT_EQ(store.dialogsShown(), 1);

    store.requireAnswer(apiKey, Store::Answer::allow);
    EXPECT_EQ(store.copy(apiKey, Store::Interaction::notAllowed).status, Store::interactionNotAllowed);
    EXPECT_EQ(store.copy(apiKey).data, "sk-1");
    EXPECT_EQ(store.copy(apiKey, Store::Interaction::notAllowed).data, "sk-1"); // released now
    // Two dialogs in all: the quiet reads opened none, neither before the item was released nor
    // after.
    EXPECT_EQ(store.dialogsShown(), 2);

    // Recreating the item makes one that trusts this build.
    store.requireAnswer(apiKey, Store::Answer::deny);
    ASSERT_EQ(store.remove(apiKey), Store::success);
    ASSERT_EQ(store.add(apiKey, {"sk-1", Store::Accessibility::whenUnlocked, "Marlet - ключ OpenAI"}),
              Store::success);
    EXPECT_EQ(store.copy(apiKey, Store::Interaction::notAllowed).status, Store::success);
    EXPECT_EQ(store.attributes(apiKey)->accessDescriptor, "Marlet - ключ OpenAI");
}

TEST_F(SecretStoreTest, AnOpenDialogBlocksOnlyItsReaderUntilTheTestAnswers) {
    Store& store = Store::shared();
    ASSERT_EQ(store.add(session, {"token"}), Store::success);
    ASSERT_EQ(store.add(apiKey, {"sk"}), Store::success);
    store.requireAnswer(session, Store::Answer::pending);

    Store::CopyResult asked;
    // The read blocks while its dialog is open, so it runs on a thread of its own and the test can
    // go on here.
    Thread reader("com.marlet.test.keychain", [&] { asked = store.copy(session); });
    // Lets the reader get as far as its dialog; without this the count below could still be 0.
    clock.runUntilIdle();
    EXPECT_EQ(store.openDialogs(), 1);
    // Everything else goes on while the dialog is open.
    EXPECT_EQ(store.copy(apiKey).data, "sk");
    EXPECT_EQ(store.copy(session, Store::Interaction::notAllowed).status, Store::interactionNotAllowed);

    EXPECT_TRUE(store.answerDialog(Store::Answer::allow));
    // `asked` is written by the reader's thread, so it may be read only after the join.
    reader.join();
    EXPECT_EQ(asked.status, Store::success);
    EXPECT_EQ(asked.data, "token");
    EXPECT_EQ(store.openDialogs(), 0);
    // With no dialog open there is nothing to answer, and the call says so.
    EXPECT_FALSE(store.answerDialog(Store::Answer::allow));
}

// A save that waits for another's lock of the folder awaits an answer from outside, in whose wait a
// test's clock runs in real time, until the lock is released.
TEST_F(SecretStoreTest, ASaveWaitingForTheFoldersLockAwaitsItsRelease) {
    Store& store = Store::shared();
    ASSERT_TRUE(Files::createPrivateFolder(file().parent_path()));
    // The optional allows the lock to be released in the middle of the test by reset(), without a
    // block of its own.
    auto held = std::make_optional(FileLock::exclusive(file().parent_path()));
    ASSERT_TRUE(held->has_value());
    // Starts as a status that this save should not give, so success can only have come from the
    // save itself.
    Store::Status added = Store::param;
    Thread saver("com.marlet.test.keychain", [&] { added = store.add(session, {"token"}); });
    clock.runUntilIdle(); // it waits in the system
    EXPECT_THAT(marlet::testing::awaitedAnswers(),
                ::testing::ElementsAre(std::pair{"the lock of " + file().parent_path().string(), false}));
    held.reset();
    saver.join();
    EXPECT_EQ(added, Store::success);
    EXPECT_TRUE(marlet::testing::awaitedAnswers().empty());
}

// A file that is no store of items is not read as empty: a first read cannot answer until it stayed
// so for a quiet moment, and then it is set aside and the store starts without it.
TEST_F(SecretStoreTest, ACorruptFileIsSetAsideAndReportedOnce) {
    ASSERT_TRUE(Files::createPrivateFolder(file().parent_path()));
    // Three kinds of damage: text that is not JSON, an item that lacks most of its fields, and an
    // item that has its fields but not with values the store accepts. One bad item is enough to
    // make the whole file count as corrupt.
    for (const char* text : {"{broken", R"({"items": [{"service": "s"}]})",
                             R"({"items": [{"service": "s", "account": "a", "synchronizable": false,
                                            "accessible": "always", "data": {"$data": ""}}]})"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Files::writeAtomically(file(), text));
        Store& store = restart();
        // The answer is an error and not itemNotFound, which a caller would take to mean that no
        // session is stored. The file is left untouched until the quiet time is over.
        EXPECT_EQ(store.copy(session).status, Store::ioError);
        EXPECT_EQ(marlet::testing::readBack(file()).value(), text);
        clock.advance(SettledRead::quiet);
        EXPECT_EQ(store.copy(session).status, Store::itemNotFound);
        EXPECT_EQ(marlet::testing::readBack(file().parent_path() / "marlet-secrets.corrupt-1.json").value(),
                  text);
        // The next round expects the name with the number 1 again, so this copy has to go first.
        ASSERT_TRUE(Files::remove(file().parent_path() / "marlet-secrets.corrupt-1.json"));
    }
}

// The stored session outlives another program breaking the file after this process read it: a change
// made meanwhile holds, nothing is written over the file before it settles, and then the broken file
// is kept beside and told once, and every item held is written in its place.
TEST_F(SecretStoreTest, AFileBrokenAfterItWasReadKeepsTheItemsInMemory) {
    std::vector<std::string> told;
    auto token = NotificationCenter::defaultCenter().observe(
        std::string(Store::didSetAsideNotification), [&](const Notification& notification) {
            told.push_back(jsonString(notification.userInfo, "setAside").value_or(""));
        });
    Store& store = Store::shared();
    ASSERT_EQ(store.add(session, {"the session"}), Store::success);
    ASSERT_TRUE(Files::writeAtomically(file(), "{broken"));
    EXPECT_EQ(store.copy(session).data, "the session");
    // `held` is no failure: the item is in memory and can be read at once, while the file stays as
    // the other program left it.
    ASSERT_EQ(store.add(apiKey, {"the key"}), Store::held);
    EXPECT_EQ(store.copy(apiKey).data, "the key");
    EXPECT_EQ(marlet::testing::readBack(file()).value(), "{broken");
    // The clock alone settles the matter: no further call on the store is needed before the notice
    // is told and the broken file stands aside.
    clock.advance(SettledRead::quiet);
    const fs::path aside = file().parent_path() / "marlet-secrets.corrupt-1.json";
    EXPECT_EQ(told, std::vector<std::string>{aside.string()});
    EXPECT_EQ(marlet::testing::readBack(aside).value(), "{broken");
    // A new store knows nothing of the old one's memory, so both items must have been written to
    // the file, the one saved before the damage and the one held during it.
    Store& later = restart();
    EXPECT_EQ(later.copy(session).data, "the session");
    EXPECT_EQ(later.copy(apiKey).data, "the key");
}

// Signing out while another program rewrites the items' file: the removal is the person's word, laid
// over the version that program wrote, which still held the session.
TEST_F(SecretStoreTest, ASignOutHoldsOverAnotherProgramsWriteOfTheFile) {
    Store& store = Store::shared();
    ASSERT_EQ(store.add(session, {"the session"}), Store::success);
    ASSERT_EQ(store.add(apiKey, {"the key"}), Store::success);
    // The text with both items is kept, so that the other writer can put back a version from
    // before the removal.
    const std::string both = marlet::testing::readBack(file()).value();
    marlet::testing::ForeignWriter writer;
    // A program that rewrites a file in place leaves it empty for a moment. The store must not
    // read that as a file without items, so the removal below is held instead of saved.
    ASSERT_TRUE(writer.empty(file()));
    EXPECT_EQ(store.remove(session), Store::held);
    EXPECT_EQ(store.copy(session).status, Store::itemNotFound);
    ASSERT_TRUE(writer.write(file(), both));
    clock.advance(SettledRead::quiet);
    Store& later = restart();
    EXPECT_EQ(later.copy(session).status, Store::itemNotFound);
    EXPECT_EQ(later.copy(apiKey).data, "the key");

    // Quitting before that program is done: the sign-out held beside the file is the next launch's,
    // over that program's version and over the last good copy, which held the session.
    ASSERT_EQ(later.add(session, {"signed in again"}), Store::success);
    ASSERT_TRUE(writer.empty(file()));
    EXPECT_EQ(later.remove(session), Store::held);
    Store& quitBefore = restart();
    EXPECT_EQ(quitBefore.copy(session).status, Store::itemNotFound) << "not from the last good copy";
    // The other program ends by writing the text of the last good copy. The file then holds the
    // session again, and nothing but the held removal can take it out.
    ASSERT_TRUE(writer.write(file(), marlet::testing::readBack(SettledRead::lastGoodCopyOf(file())).value()));
    clock.advance(SettledRead::quiet);
    EXPECT_EQ(restart().copy(session).status, Store::itemNotFound);
    // A separate store over the same file shows that the sign-out took the session alone and left
    // the other item.
    EXPECT_EQ(Store(file()).copy(apiKey).data, "the key");
    EXPECT_FALSE(Files::exists(SettledRead::heldChangesOf(file()))) << "written in, once it settled";
}

TEST_F(SecretStoreTest, EachStoreSeesAndKeepsWhatAnotherOneSaved) {
    // Neither store is told of the other's changes, so each read has to notice by itself that the
    // file is no longer the one it knows.
    Store mine(file());
    Store theirs(file());
    EXPECT_EQ(mine.copy(session).status, Store::itemNotFound);
    ASSERT_EQ(theirs.add(apiKey, {"theirs"}), Store::success);
    EXPECT_EQ(mine.copy(apiKey).data, "theirs");
    ASSERT_EQ(mine.add(session, {"mine"}), Store::success);
    EXPECT_EQ(theirs.copy(session).data, "mine");
    ASSERT_EQ(theirs.remove(apiKey), Store::success);
    EXPECT_EQ(mine.copy(apiKey).status, Store::itemNotFound);
    EXPECT_EQ(Store(file()).copy(session).data, "mine");
}

TEST_F(SecretStoreTest, TwoProcessesAddingItemsLoseNone) {
    constexpr int itemsEach = 25;
    std::optional<Store> writer; // each child's own, kept for all its items
    ASSERT_TRUE(marlet::testing::twoProcessesWrite(itemsEach, [&](const std::string& account, int) {
        // Made at the first item, inside the process that writes, so no store with its memory of
        // the file is carried across the fork.
        if (!writer) {
            writer.emplace(file());
        }
        return writer->add({"com.marlet.test", account}, {"x"}) == Store::success;
    }));
    Store store(file());
    int found = 0;
    // The accounts run from a0 to a24 and from b0 to b24, so 50 must be found. A smaller number
    // would mean that one process had saved over an item of the other.
    for (char writer : {'a', 'b'}) {
        for (int i = 0; i < itemsEach; ++i) {
            found += store.copy({"com.marlet.test", std::string(1, writer) + std::to_string(i)}).status ==
                     Store::success;
        }
    }
    EXPECT_EQ(found, 2 * itemsEach);
}

TEST_F(SecretStoreTest, AFailedSaveLeavesTheStoreAsItWas) {
    Store& store = Store::shared();
    ASSERT_EQ(store.add(session, {"kept"}), Store::success);
    // A folder where the file's temporary sibling would go makes the save fail.
    ASSERT_TRUE(Files::remove(file()));
    // This puts a folder, with another one inside it, at the path of the store's own file, and a
    // file cannot be renamed over a folder.
    ASSERT_TRUE(Files::createPrivateFolder(file() / "blocker"));
    EXPECT_EQ(store.update(session, "lost"), Store::ioError);
    EXPECT_EQ(store.copy(session).data, "kept");
    EXPECT_EQ(store.add(apiKey, {"new"}), Store::ioError);
    // Unlike a held change, a failed one leaves no trace in memory: the new item is not there, and
    // the update above did not replace the old value.
    EXPECT_EQ(store.copy(apiKey).status, Store::itemNotFound);
}

namespace {

// The stored items as the writer table plays them: each named number an item's data.
class ItemsUnderWriters final : public marlet::testing::StoreUnderWriters {
public:
    // Counts the notices of a file set aside, so that the table can tell whether each was told
    // once. The observer keeps a pointer to this object, which must therefore stay where it is
    // while it is observed.
    explicit ItemsUnderWriters(fs::path file) : file_(std::move(file)) {
        token_ = NotificationCenter::defaultCenter().observe(std::string(Store::didSetAsideNotification),
                                                             [this](const Notification&) { ++notices_; });
    }

    fs::path file() const override { return file_; }
    // Builds the text without the store, as another program would. The fields must be those the
    // store reads, since an item that lacks some makes it take the whole file for corrupt.
    std::string fileWith(const marlet::testing::StoredValues& values) const override {
        Json items = Json::array();
        for (const auto& [name, value] : values) {
            items.push_back(Json{{"service", service},
                                 {"account", name},
                                 {"synchronizable", false},
                                 {"accessible", "whenUnlocked"},
                                 {"data", jsonFromBytes(std::to_string(value))}});
        }
        return dumpJson(Json{{"items", items}}, 2);
    }
    // The store goes before the folders, so that none is left working on a file that is being
    // removed. The count is reset last, which keeps a notice told during the clearing out of the
    // next case.
    void clear() override {
        store_.reset();
        for (const auto& folder : {file_.parent_path(), file_.parent_path().parent_path() / ".elsewhere"}) {
            ASSERT_TRUE(Files::removeAll(folder));
        }
        ASSERT_TRUE(Files::createPrivateFolder(file_.parent_path()));
        notices_ = 0;
    }
    void launch() override {
        // The old store is destroyed before the new one is made, as one process ends before the
        // next begins. The assignment alone would build the new store while the old one still
        // existed.
        store_.reset();
        store_ = std::make_unique<Store>(file_);
        (void)store_->copy({service, "earlier"}, Store::Interaction::notAllowed);
    }
    // The update comes first and the add follows only when there is no such item, so the caller
    // need not know whether one exists. Any other status of the update, `held` included, is the
    // final answer.
    Kept save(const std::string& name, int value) override {
        auto status = store_->update({service, name}, std::to_string(value));
        if (status == Store::itemNotFound) {
            status = store_->add({service, name}, {std::to_string(value)});
        }
        return keptBy(status);
    }
    // The sign-out's removal of the session item.
    std::optional<Kept> remove(const std::string& name) override {
        return keptBy(store_->remove({service, name}));
    }
    bool quits() const override { return true; }
    void quit() override { store_.reset(); }
    // The read may not ask, so no dialog can block the table. A missing item and a failed read
    // both give no value.
    std::optional<int> held(const std::string& name) override {
        auto read = store_->copy({service, name}, Store::Interaction::notAllowed);
        return read.data ? std::optional(std::stoi(*read.data)) : std::nullopt;
    }
    // Which item is asked for does not matter: the read is there to make the store look at its
    // file again.
    bool readAgain() override {
        (void)store_->copy({service, "earlier"}, Store::Interaction::notAllowed);
        return true;
    }
    // Reads the file past the store, so the table sees what is on disk and not what is held in
    // memory. A file without a readable list of items gives nothing, while an empty list gives an
    // empty set of values; the two must not be mixed up.
    std::optional<marlet::testing::StoredValues> stored() const override {
        auto json = parseJson(Files::read(file_, 1 << 20).value_or(""));
        const Json* items = json ? jsonArray(*json, "items") : nullptr;
        if (!items) {
            return std::nullopt;
        }
        marlet::testing::StoredValues values;
        for (const auto& item : *items) {
            // Data that cannot be decoded reads as -1, so a damaged item shows up as a wrong
            // number and is not left out.
            values.emplace(jsonString(item, "account").value_or(""),
                           std::stoi(bytesFromJson(item["data"]).value_or("-1")));
        }
        return values;
    }
    int notices() const override { return notices_; }

private:
    static constexpr const char* service = "com.marlet.supabase-auth";

    static Kept keptBy(Store::Status status) {
        // A held change counts as kept, though not yet saved. Every other status besides success
        // is a refusal.
        return status == Store::success ? Kept::saved : status == Store::held ? Kept::held : Kept::refused;
    }

    const fs::path file_;
    // Empty after clear() and quit() until the next launch(). Saving, removing and reading use it
    // unchecked, so a launch must come before them.
    std::unique_ptr<Store> store_;
    std::optional<NotificationCenter::Token> token_;
    // Atomic, so that a notice may arrive on another thread than the one reading the count.
    std::atomic<int> notices_ = 0;
};

} // namespace

// Another program writes the items' file in every way at a launch, during a change or during a read:
// the session and every other item, the person's and the other program's, stay; only garbage is set
// aside, told once.
TEST_F(SecretStoreTest, AFileWrittenByAnotherProgramLosesNoItem) {
    // The table works on the same file as the fixture and gets its clock too, so quiet times can
    // pass without real waiting.
    ItemsUnderWriters items(file());
    marlet::testing::runWriterTable(items, clock);
}
