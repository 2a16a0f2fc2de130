// The settings and the keychain beside other programs: another application's domain is only read, and
// what another program does to a store's own file is told on the main thread.
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

using namespace marlet::platform;
namespace fs = std::filesystem;

namespace {

class StoresAndOtherProgramsTest : public marlet::testing::TempHomeTest {
protected:
    fs::path preferences() const { return home.path() / "Library" / "Preferences"; }
    fs::path fileOf(std::string_view domain) const { return preferences() / (std::string(domain) + ".json"); }
    // A launch after a quit, which waited for the writer: nothing of any domain read yet.
    void restart() {
        (void)DefaultsStore::current().flush();
        platform.install(std::make_shared<DefaultsStore>());
    }

    marlet::testing::ForeignWriter writer;
};

// Every file of a folder by name, with its bytes: what another application's domain must leave as it
// found it.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& name : Files::list(folder).value_or(std::vector<std::string>{})) {
        files.emplace(name, marlet::testing::readBack(folder / name).value_or("(no regular file)"));
    }
    return files;
}

} // namespace

// Another application's domain, read whole, by key and by the store's snapshot, over its file as it
// stands (valid, garbage, empty, gone, held open by its writer half written): each read gives what the
// file holds or nothing, and nothing in its folder changes, not a name nor a byte, then or after the
// clock has gone far past any settling.
TEST_F(StoresAndOtherProgramsTest, AnotherApplicationsDomainIsReadAndNothingBesideItChanges) {
    const std::string domain = "com.apple.symbolichotkeys";
    const std::string valid = R"({"AppleSymbolicHotKeys": {"60": {"enabled": true}}})";
    struct Form {
        const char* name;
        std::function<bool()> put;
        bool reads;
    };
    const Form forms[] = {
        {"valid", [&] { return writer.write(fileOf(domain), valid); }, true},
        {"garbage", [&] { return writer.write(fileOf(domain), "{\x01 garbage"); }, false},
        {"empty", [&] { return writer.empty(fileOf(domain)); }, false},
        {"gone", [&] { return Files::remove(fileOf(domain)) || true; }, false},
        {"held open half written",
         [&] { return writer.hold(fileOf(domain)) && writer.writeHeld(valid.substr(0, valid.size() / 2)); },
         false},
    };
    const auto readWhole = [&] {
        auto read = Defaults::foreign(domain).value().persistentDomain(domain);
        return read && read->contains("AppleSymbolicHotKeys");
    };
    const auto readByKey = [&] {
        return Defaults::foreign(domain).value().dictionary("AppleSymbolicHotKeys").has_value();
    };
    const auto readSnapshot = [&] {
        auto& store = DefaultsStore::current();
        auto read = store.snapshot(*store.domain(domain, SettledRead::Whose::others).value());
        return read && read->contains("AppleSymbolicHotKeys");
    };
    ASSERT_TRUE(Files::createPrivateFolder(preferences()));
    for (const auto& form : forms) {
        for (const auto& [how, read] : {std::pair{"whole", std::function<bool()>(readWhole)},
                                        {"by key", std::function<bool()>(readByKey)},
                                        {"by the store's snapshot", std::function<bool()>(readSnapshot)}}) {
            SCOPED_TRACE(std::string(form.name) + ", read " + how);
            restart();
            if (writer.closeHeld()) {
                clock.runUntilIdle();
            }
            ASSERT_TRUE(form.put());
            const auto before = filesIn(preferences());
            EXPECT_EQ(read(), form.reads);
            EXPECT_EQ(read(), form.reads) << "read again";
            clock.advance(20 * SettledRead::quiet);
            EXPECT_EQ(read(), form.reads);
            EXPECT_EQ(filesIn(preferences()), before);
        }
    }
}

// What another program does to a store's file is news only on the main thread, however the watch
// that finds it runs: the settings' changed keys, a settings file set aside or found unreadable, and
// the keychain's file set aside. Each is heard once.
TEST_F(StoresAndOtherProgramsTest, TheNewsOfAnotherProgramsChangeIsToldOnTheMainThread) {
    const std::string domain = "com.example.news";
    Defaults settings = Defaults::suite(domain).value();
    SecretStore secrets(home.path() / "Library" / "Keychains" / "marlet-secrets.json");
    ASSERT_TRUE(settings.set("kept", 1));
    ASSERT_TRUE(settings.flush());
    ASSERT_EQ(secrets.add({"com.marlet.test", "item"}, {"data"}), SecretStore::success);

    std::mutex mutex;
    std::map<std::string, int> heard;
    std::vector<std::string> elsewhere;
    std::vector<NotificationCenter::Token> tokens;
    for (std::string_view name : {Defaults::didChangeNotification, Defaults::didSetAsideNotification,
                                  Defaults::unreadableNotification, SecretStore::didSetAsideNotification}) {
        tokens.push_back(
            NotificationCenter::defaultCenter().observe(std::string(name), [&, name](const Notification&) {
                std::lock_guard lock(mutex);
                ++heard[std::string(name)];
                if (!Thread::isMainThread()) {
                    elsewhere.emplace_back(name);
                }
            }));
    }
    struct Row {
        const char* what;
        std::function<bool()> write; // another program's
        std::function<void()> look;  // the store meets it
        std::string_view told;
    } rows[] = {
        {"the settings written with a changed key", [&] { return writer.empty(fileOf(domain)); },
         [&] {
             (void)settings.persistentDomain(domain);
             ASSERT_TRUE(writer.write(fileOf(domain), R"({"kept": 2})"));
         },
         Defaults::didChangeNotification},
        {"the settings left as garbage", [&] { return writer.write(fileOf(domain), "{garbage"); },
         [&] { (void)settings.set("mine", 1); }, Defaults::didSetAsideNotification},
        {"the settings made a folder after garbage", [&] { return writer.write(fileOf(domain), "{garbage"); },
         [&] {
             (void)settings.set("mine", 2);
             (void)settings.flush(); // the change meets the garbage
             ASSERT_TRUE(Files::remove(fileOf(domain)));
             ASSERT_TRUE(Files::createPrivateFolder(fileOf(domain)));
         },
         Defaults::unreadableNotification},
        {"the keychain left as garbage", [&] { return writer.write(secrets.file(), "{garbage"); },
         [&] {
             (void)secrets.update({"com.marlet.test", "item"}, "more");
         },
         SecretStore::didSetAsideNotification},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        heard.clear();
        ASSERT_TRUE(row.write());
        row.look();
        clock.advance(4 * SettledRead::quiet);
        std::lock_guard lock(mutex);
        EXPECT_EQ(heard[std::string(row.told)], 1);
        EXPECT_TRUE(elsewhere.empty()) << elsewhere.front();
        (void)Files::removeAll(fileOf(domain));
    }
}

// Two copies of the app, each with a change of its own (a setting, an item, an item removed) made
// while another program holds the file open emptied, and both quitting before that program is done:
// the next launch finds every change of both over what that program wrote, the one taken away
// included.
TEST_F(StoresAndOtherProgramsTest, TwoCopiesOfTheAppHoldingChangesBesideOneFileLoseNeither) {
    using Dictionary = Defaults::Dictionary;
    const std::string domain = "com.example.copies";
    ASSERT_TRUE(Defaults::suite(domain).value().set("kept", 1));
    ASSERT_TRUE(Defaults::suite(domain).value().flush());
    {
        std::vector<std::shared_ptr<DefaultsStore>> copies{std::make_shared<DefaultsStore>(),
                                                           std::make_shared<DefaultsStore>()};
        for (auto& copy : copies) {
            (void)copy->snapshot(*copy->domain(domain, SettledRead::Whose::own).value());
        }
        ASSERT_TRUE(writer.hold(fileOf(domain)));
        for (const auto& [index, key] : {std::pair{0, "first"}, {1, "second"}}) {
            auto& copy = *copies[index];
            auto& own = *copy.domain(domain, SettledRead::Whose::own).value();
            auto saved = copy.write(own, [key](Dictionary& values) {
                values.insert_or_assign(key, Defaults::Value(true));
                return std::vector<std::string>{key};
            });
            if (saved) {
                saved = copy.flush(own); // once its writer met the other program's write
            }
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.error().kind, DefaultsError::Kind::held) << key;
        }
    }
    ASSERT_TRUE(writer.writeHeld(R"({"kept": 1, "theirs": 2})"));
    ASSERT_TRUE(writer.closeHeld());
    restart();
    Defaults settings = Defaults::suite(domain).value();
    for (const char* key : {"first", "second"}) {
        EXPECT_EQ(settings.boolValue(key), true) << key;
    }
    EXPECT_EQ(settings.integer("theirs"), 2);

    const fs::path keychain = home.path() / "Library" / "Keychains" / "marlet-secrets.json";
    const SecretStore::Query session{"com.marlet.supabase-auth", "session-v1"};
    const SecretStore::Query apiKey{"com.marlet.openai", "api-key"};
    ASSERT_EQ(SecretStore(keychain).add(session, {"the session"}), SecretStore::success);
    {
        SecretStore first(keychain);
        SecretStore second(keychain);
        (void)first.copy(session, SecretStore::Interaction::notAllowed);
        (void)second.copy(session, SecretStore::Interaction::notAllowed);
        const std::string before = marlet::testing::readBack(keychain).value();
        ASSERT_TRUE(writer.hold(keychain));
        EXPECT_EQ(first.remove(session), SecretStore::held) << "the sign-out";
        EXPECT_EQ(second.add(apiKey, {"the key"}), SecretStore::held);
        ASSERT_TRUE(writer.writeHeld(before)); // that program read the session before the sign-out
        ASSERT_TRUE(writer.closeHeld());
    }
    SecretStore launched(keychain);
    EXPECT_EQ(launched.copy(session, SecretStore::Interaction::notAllowed).status, SecretStore::itemNotFound)
        << "no session comes back";
    EXPECT_EQ(launched.copy(apiKey, SecretStore::Interaction::notAllowed).data, "the key");
}
