#include "platform/foundation/Defaults.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/FifoInPlace.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/ForeignWriter.hpp"
#include "tests/support/ForkedWriters.hpp"
#include "tests/support/OrdinaryFileAccess.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WriterTable.hpp"

#include <atomic>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <optional>
#include <sys/stat.h>

using namespace marlet::platform;
namespace fs = std::filesystem;
using Value = Defaults::Value;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class DefaultsTest : public marlet::testing::TempHomeTest {
protected:
    fs::path preferences() const { return home.path() / "Library" / "Preferences"; }
    fs::path fileOf(std::string_view domain) const { return preferences() / (std::string(domain) + ".json"); }
    void writeFile(std::string_view domain, std::string_view text) {
        ASSERT_TRUE(Files::createPrivateFolder(preferences()));
        ASSERT_TRUE(Files::writeAtomically(fileOf(domain), text));
    }
    Defaults suite(std::string_view domain) { return Defaults::suite(domain).value(); }
    // The domain's file once the writer wrote what waited.
    FileResult<std::string> written(std::string_view domain) const {
        (void)DefaultsStore::current().flush();
        return marlet::testing::readBack(fileOf(domain));
    }
    // What became of a change once the writer was done with it: saved, held, or why not.
    static std::expected<void, DefaultsError> done(const std::expected<void, DefaultsError>& told,
                                                   const Defaults& defaults) {
        return told ? defaults.flush() : told;
    }
    // The domain as its file holds it then.
    Json stored(std::string_view domain) const { return parseJson(written(domain).value()).value(); }
    // What a later process sees after this one quit: a new store over the same files.
    void restart() {
        (void)DefaultsStore::current().flush();
        platform.install(std::make_shared<DefaultsStore>());
    }
    std::vector<std::string> setAsideNames(std::string_view domain) const {
        std::vector<std::string> names;
        for (const auto& name : Files::list(preferences()).value_or(std::vector<std::string>{})) {
            if (Files::isSetAsideName(name, fileOf(domain))) {
                names.push_back(name);
            }
        }
        return names;
    }
};

} // namespace

TEST_F(DefaultsTest, AWrongTypeReadsAsAbsentAndNumbersConvertOnlyWhenExact) {
    struct Row {
        const char* name;
        Value value;
        int asBool, asInt, asDouble, asString, asData, asDate, asArray, asDictionary,
            asStringArray; // 1: present
    };
    const Row rows[] = {
        {"bool", true, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"int", 3, 0, 1, 1, 0, 0, 0, 0, 0, 0},
        {"int beyond 2^53", (std::int64_t{1} << 53) + 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"largest unsigned that fits", std::uint64_t{INT64_MAX}, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"whole double", 3.0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
        {"fractional double", 3.5, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {"double beyond int64", 1e19, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {"string", "1", 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {"data", Defaults::Data{"\x01\x02"}, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"date", Date{12.5}, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"strings", Defaults::Array{"en", "ru"}, 0, 0, 0, 0, 0, 0, 1, 0, 1},
        {"mixed array", Defaults::Array{"en", 1}, 0, 0, 0, 0, 0, 0, 1, 0, 1}, // its strings
        {"dictionary", Defaults::Dictionary{{"a", 1}}, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    Defaults defaults = suite("com.example.types");
    for (const auto& row : rows) {
        ASSERT_TRUE(defaults.set(row.name, row.value)) << row.name;
    }
    restart();
    defaults = suite("com.example.types");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(defaults.object(row.name), row.value);
        EXPECT_EQ(defaults.boolValue(row.name).has_value(), row.asBool == 1);
        EXPECT_EQ(defaults.integer(row.name).has_value(), row.asInt == 1);
        EXPECT_EQ(defaults.doubleValue(row.name).has_value(), row.asDouble == 1);
        EXPECT_EQ(defaults.string(row.name).has_value(), row.asString == 1);
        EXPECT_EQ(defaults.data(row.name).has_value(), row.asData == 1);
        EXPECT_EQ(defaults.date(row.name).has_value(), row.asDate == 1);
        EXPECT_EQ(defaults.array(row.name).has_value(), row.asArray == 1);
        EXPECT_EQ(defaults.dictionary(row.name).has_value(), row.asDictionary == 1);
        EXPECT_EQ(defaults.stringArray(row.name).has_value(), row.asStringArray == 1);
    }
    EXPECT_EQ(defaults.integer("whole double"), 3);
    EXPECT_EQ(defaults.doubleValue("int"), 3.0);
    EXPECT_EQ(defaults.stringArray("strings"), (std::vector<std::string>{"en", "ru"}));
    EXPECT_EQ(defaults.boolValue("missing"), std::nullopt);
}

TEST_F(DefaultsTest, ValuesThatLookLikeTagsSurviveTheRoundTrip) {
    const Defaults::Dictionary tricky = {
        {"data-like", Defaults::Dictionary{{"$data", "aGk="}}},
        {"date-like", Defaults::Dictionary{{"$date", 5}}},
        {"wrapped", Defaults::Dictionary{{"$dict", Defaults::Dictionary{{"$data", "x"}}}}},
        {"nested", Defaults::Array{Defaults::Data{"bin\0ary"}, Date{-1.25}, Defaults::Dictionary{}}},
        {"text", "\"quoted\" ünïcode"},
        {"$data", "a top-level key may look like a tag"},
    };
    Defaults defaults = suite("com.example.tags");
    ASSERT_TRUE(defaults.setPersistentDomain("com.example.tags", tricky));
    restart();
    EXPECT_EQ(suite("com.example.tags").persistentDomain("com.example.tags").value(), tricky);
}

TEST_F(DefaultsTest, WritesArePrivateFilesAndSharedByEveryHandleOfTheDomain) {
    Defaults one = suite("com.example.shared");
    Defaults two = suite("com.example.shared");
    ASSERT_TRUE(one.set("count", 2));
    EXPECT_EQ(two.integer("count"), 2);
    ASSERT_TRUE(two.remove("count"));
    EXPECT_EQ(one.integer("count"), std::nullopt);
    ASSERT_TRUE(one.set("kept", true));
    ASSERT_TRUE(one.flush());

    struct stat info {};
    ASSERT_EQ(::stat(fileOf("com.example.shared").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(preferences().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(parseJson(written("com.example.shared").value()).value(), Json({{"kept", true}}));
}

TEST_F(DefaultsTest, StandardIsTheBundleDomainAndFallsBackToTheGlobalDomain) {
    fs::path app = home.path() / "Marlet.app";
    ASSERT_TRUE(Files::createPrivateFolder(app / "Contents"));
    ASSERT_TRUE(
        Files::writeAtomically(app / "Contents" / "Info.json", R"({"CFBundleIdentifier": "com.marlet"})"));
    ASSERT_TRUE(Bundle::setMain(app));
    writeFile(Defaults::globalDomain, R"({"AppleLanguages": ["ru", "en"], "AppleInterfaceStyle": "Dark"})");

    Defaults& standard = Defaults::standard();
    EXPECT_EQ(standard.domain(), "com.marlet");
    EXPECT_EQ(standard.stringArray("AppleLanguages"), (std::vector<std::string>{"ru", "en"}));
    ASSERT_TRUE(standard.set("AppleLanguages", Defaults::Array{"en"}));
    EXPECT_EQ(standard.stringArray("AppleLanguages"), std::vector<std::string>{"en"});
    // The app's own value hides the global one even when it has another type.
    ASSERT_TRUE(standard.set("AppleInterfaceStyle", 1));
    EXPECT_EQ(standard.string("AppleInterfaceStyle"), std::nullopt);
    EXPECT_EQ(standard.persistentDomain("com.marlet").value().size(), 2u);
    ASSERT_TRUE(standard.flush()); // another application reads the file
    EXPECT_EQ(Defaults::foreign("com.marlet").value().stringArray("AppleLanguages"),
              std::vector<std::string>{"en"});
    EXPECT_EQ(Defaults::foreign("com.other").value().string("AppleInterfaceStyle"), std::nullopt);
}

TEST_F(DefaultsTest, OutsideABundleTheDomainIsTheExecutableName) {
    EXPECT_EQ(Defaults::standard().domain(), "foundation_tests");
}

TEST_F(DefaultsTest, ObserversHearChangedKeysAfterTheWrite) {
    Defaults defaults = suite("com.example.observed");
    std::vector<std::optional<std::int64_t>> seen;
    auto token = defaults.observe("level", [&] { seen.push_back(defaults.integer("level")); });
    int globalChanges = 0;
    auto globalToken = defaults.observe("AppleInterfaceStyle", [&] { ++globalChanges; });

    ASSERT_TRUE(defaults.set("level", 1));
    ASSERT_TRUE(defaults.set("level", 1)); // unchanged: no notification
    ASSERT_TRUE(defaults.set("other", 1));
    ASSERT_TRUE(suite("com.example.unrelated").set("level", 5));
    ASSERT_TRUE(defaults.remove("level"));
    ASSERT_TRUE(defaults.remove("level"));
    EXPECT_EQ(seen, (std::vector<std::optional<std::int64_t>>{1, std::nullopt}));

    ASSERT_TRUE(suite(Defaults::globalDomain).set("AppleInterfaceStyle", "Dark"));
    EXPECT_EQ(globalChanges, 1);

    token.reset();
    ASSERT_TRUE(defaults.set("level", 2));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DefaultsTest, WholeDomainReplaceNamesEveryChangedKey) {
    Defaults defaults = suite("com.marlet");
    ASSERT_TRUE(defaults.setPersistentDomain("com.marlet", {{"same", 1}, {"changed", 1}, {"removed", 1}}));
    EXPECT_EQ(defaults.persistentDomain("com.torvane.marlet").value(), Defaults::Dictionary{});

    std::vector<std::string> heard;
    std::vector<NotificationCenter::Token> tokens;
    for (std::string key : {"same", "changed", "removed", "added"}) {
        tokens.push_back(defaults.observe(key, [&heard, key] { heard.push_back(key); }));
    }
    Defaults::Dictionary next = {{"same", 1}, {"changed", 2}, {"added", true}};
    ASSERT_TRUE(defaults.setPersistentDomain("com.marlet", next));
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"added", "changed", "removed"}));
    EXPECT_EQ(defaults.persistentDomain("com.marlet").value(), next);
    EXPECT_EQ(defaults.integer("removed"), std::nullopt);
}

// A file that is no domain is read as nothing known while it may still be written, and once it
// stayed so for a quiet moment it is set aside, reported and told once; it is never read as empty.
TEST_F(DefaultsTest, ACorruptDomainIsSetAsideReportedAndNeverReadAsEmpty) {
    const char* corrupt[] = {"{not json", "[1, 2]", R"({"a": 1} trailing)", R"({"a": 1, "b")"};
    std::vector<Json> setAside;
    auto token = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::didSetAsideNotification),
        [&](const Notification& notification) { setAside.push_back(notification.userInfo); });
    int n = 0;
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        restart();
        setAside.clear();
        writeFile("com.example.bad", text);
        Defaults defaults = suite("com.example.bad");
        EXPECT_EQ(defaults.object("a"), std::nullopt);
        auto settling = defaults.persistentDomain("com.example.bad");
        ASSERT_FALSE(settling) << "not known yet, so not empty";
        EXPECT_EQ(settling.error().kind, DefaultsError::Kind::settling);
        EXPECT_EQ(written("com.example.bad").value(), text);
        EXPECT_TRUE(setAside.empty());

        clock.advance(SettledRead::quiet);
        auto read = defaults.persistentDomain("com.example.bad");
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, DefaultsError::Kind::corrupt);
        fs::path aside = preferences() / ("com.example.bad.corrupt-" + std::to_string(++n) + ".json");
        EXPECT_EQ(read.error().setAside, aside);
        EXPECT_EQ(marlet::testing::readBack(aside).value(), text);
        ASSERT_EQ(setAside.size(), 1u);
        EXPECT_EQ(jsonString(setAside[0], "domain"), "com.example.bad");
        EXPECT_EQ(jsonString(setAside[0], "setAside"), aside.string());
        EXPECT_THAT(jsonString(setAside[0], "message").value_or(""), HasSubstr("kept as " + aside.string()));
        EXPECT_FALSE(Files::exists(fileOf("com.example.bad")));
        EXPECT_FALSE(defaults.persistentDomain("com.example.bad")); // still reported

        ASSERT_TRUE(defaults.set("fresh", 1));
        EXPECT_EQ(defaults.persistentDomain("com.example.bad").value(), Defaults::Dictionary({{"fresh", 1}}));
        ASSERT_TRUE(defaults.flush());
        ASSERT_TRUE(Files::remove(fileOf("com.example.bad")));
        ASSERT_TRUE(Files::remove(SettledRead::lastGoodCopyOf(fileOf("com.example.bad"))));
    }
}

// One value that does not read costs only its key: every other key reads, the bad one stays in the
// file as it was until it is changed, and a copy of the file is kept once, with one notice naming it.
TEST_F(DefaultsTest, AKeyThatDoesNotReadSpoilsOnlyItselfAndIsNeverWrittenOver) {
    struct Case {
        std::string name;
        std::string badMember; // as the file holds it
    };
    const Case cases[] = {
        {"bad base64", R"("bad": {"$data": "@@@@"})"},
        {"null", R"("bad": null)"},
        {"a date that is no number", R"("bad": {"$date": "soon"})"},
        {"a byte that is not UTF-8", "\"bad\": \"caf\xe9\""},
        {"a key that is not UTF-8", "\"b\xe4"
                                    "d\": 1"},
    };
    std::vector<Json> told;
    auto token = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::didSetAsideNotification),
        [&](const Notification& notification) { told.push_back(notification.userInfo); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        told.clear();
        const std::string stored = "{\n  " + c.badMember + R"(,
  "voiceCommands": {"$data": "b24="},
  "zoom": 2
})";
        writeFile("com.example.keys", stored);
        Defaults defaults = suite("com.example.keys");
        EXPECT_EQ(defaults.object("bad"), std::nullopt);
        EXPECT_EQ(defaults.data("voiceCommands"), Defaults::Data{"on"});
        EXPECT_EQ(defaults.integer("zoom"), 2);
        ASSERT_EQ(told.size(), 1u);
        const fs::path copy = jsonString(told[0], "setAside").value_or("");
        EXPECT_EQ(copy.parent_path(), preferences());
        EXPECT_EQ(marlet::testing::readBack(copy).value(), stored);
        EXPECT_THAT(jsonString(told[0], "message").value_or(""), HasSubstr("did not read"));
        EXPECT_THAT(jsonString(told[0], "message").value_or(""), HasSubstr("kept as " + copy.string()));

        ASSERT_TRUE(defaults.set("zoom", 3));
        EXPECT_THAT(written("com.example.keys").value(), HasSubstr(c.badMember))
            << "a key that did not read is written back as it was";
        restart();
        Defaults again = suite("com.example.keys");
        EXPECT_EQ(again.integer("zoom"), 3);
        EXPECT_EQ(again.data("voiceCommands"), Defaults::Data{"on"});
        EXPECT_EQ(told.size(), 1u) << "the same damage is copied and told once";
        EXPECT_EQ(Files::list(preferences()).value(),
                  (std::vector<std::string>{copy.filename().string(), "com.example.keys.json",
                                            "com.example.keys.last-good.json"}));

        ASSERT_TRUE(again.persistentDomain("com.example.keys"));
        ASSERT_TRUE(Files::remove(copy));
        ASSERT_TRUE(Files::remove(fileOf("com.example.keys")));
        ASSERT_TRUE(Files::remove(SettledRead::lastGoodCopyOf(fileOf("com.example.keys"))));
    }

    // Once the person sets or removes the key, its stored value goes.
    for (bool removes : {false, true}) {
        restart();
        writeFile("com.example.changed", R"({"bad": {"$data": "@@@@"}, "kept": 1})");
        Defaults defaults = suite("com.example.changed");
        ASSERT_TRUE(removes ? defaults.remove("bad") : defaults.set("bad", "new"));
        const std::string text = written("com.example.changed").value();
        EXPECT_THAT(text, ::testing::Not(HasSubstr("@@@@")));
        restart();
        EXPECT_EQ(suite("com.example.changed").string("bad"),
                  removes ? std::nullopt : std::optional<std::string>("new"));
        EXPECT_EQ(suite("com.example.changed").integer("kept"), 1);
    }
}

TEST_F(DefaultsTest, AStringArrayKeepsItsStringsAndACopyOfTheFileOnce) {
    writeFile("com.example.words", R"({"words": ["один", 2, "три", {"x": 1}], "other": 1})");
    std::vector<Json> told;
    auto token = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::didSetAsideNotification),
        [&](const Notification& notification) { told.push_back(notification.userInfo); });
    Defaults defaults = suite("com.example.words");
    EXPECT_EQ(defaults.stringArray("words"), (std::vector<std::string>{"один", "три"}));
    EXPECT_EQ(defaults.stringArray("words"), (std::vector<std::string>{"один", "три"}));
    ASSERT_TRUE(defaults.flush()); // the settings' writer makes the copy
    clock.runUntilIdle();          // and its notice comes on the main thread
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(jsonString(told[0], "message").value_or(""),
                HasSubstr("words holds elements that are not text"));
    const fs::path copy = jsonString(told[0], "setAside").value_or("");
    EXPECT_THAT(marlet::testing::readBack(copy).value(), HasSubstr(R"({"x": 1})"));

    // The next save of the list keeps its strings; its other elements live on in the copy.
    ASSERT_TRUE(defaults.set("words", Defaults::Array{"один", "три", "четыре"}));
    restart();
    EXPECT_EQ(suite("com.example.words").stringArray("words"),
              (std::vector<std::string>{"один", "три", "четыре"}));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(suite("com.example.words").stringArray("other"), std::nullopt);
}

TEST_F(DefaultsTest, AnIntegerBeyondTheIntegerRangeReadsAsAbsentAndTheRestOfTheDomainStays) {
    writeFile("com.example.big",
              R"({"big": 18446744073709551615, "kept": 1, "list": [1, 18446744073709551615]})");
    Defaults defaults = suite("com.example.big");
    EXPECT_EQ(defaults.integer("big"), std::nullopt);
    EXPECT_EQ(defaults.integer("kept"), 1);
    auto list = defaults.array("list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->at(1).asInt(), std::nullopt);
    ASSERT_TRUE(defaults.persistentDomain("com.example.big"));
    ASSERT_TRUE(defaults.set("added", 2));
    restart();
    EXPECT_EQ(suite("com.example.big").integer("kept"), 1);
    EXPECT_FALSE(Files::exists(preferences() / "com.example.big.corrupt-1.json"));
}

// A settings file that is no file to read (or may not be read) is left as it is, never set aside or
// written over, and told once.
TEST_F(DefaultsTest, AnUnreadableDomainIsNeverWrittenOverAndToldOnce) {
    std::optional<marlet::testing::FifoInPlace> fifo;
    struct Case {
        const char* domain;
        std::function<void(const fs::path&)> place;
        const char* reason;
        bool wholeDomainFirst; // which read meets the file first: the one that tells
    } cases[] = {
        {"com.example.folder", [](const fs::path& file) { ASSERT_TRUE(Files::createPrivateFolder(file)); },
         "not a regular file", false},
        {"com.example.fifo", [&](const fs::path& file) { fifo.emplace(file); }, "not a regular file", true},
        {"com.example.null", [](const fs::path& file) { fs::create_symlink("/dev/null", file); },
         "not a regular file", false},
        {"com.example.locked",
         [&](const fs::path& file) { ASSERT_TRUE(Files::writeAtomically(file, R"({"kept": 1})", 0)); },
         "Permission denied", true},
    };
    std::vector<Json> told;
    auto token = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::unreadableNotification),
        [&](const Notification& notification) { told.push_back(notification.userInfo); });
    ASSERT_TRUE(Files::createPrivateFolder(preferences()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        told.clear();
        const fs::path file = fileOf(c.domain);
        c.place(file);
        const auto kind = fs::symlink_status(file).type();
        marlet::testing::OrdinaryFileAccess ordinary;
        Defaults defaults = suite(c.domain);
        if (c.wholeDomainFirst) {
            EXPECT_FALSE(defaults.persistentDomain(c.domain));
            EXPECT_EQ(told.size(), 1u);
        }
        EXPECT_EQ(defaults.object("kept"), std::nullopt);
        EXPECT_EQ(told.size(), 1u);
        auto read = defaults.persistentDomain(c.domain);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, DefaultsError::Kind::unreadable);
        ASSERT_TRUE(read.error().file);
        EXPECT_EQ(read.error().file->reason(), c.reason);
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto write = defaults.set("a", 1);
            ASSERT_FALSE(write);
            EXPECT_EQ(write.error().kind, DefaultsError::Kind::unreadable);
        }
        EXPECT_EQ(fs::symlink_status(file).type(), kind);
        EXPECT_FALSE(Files::exists(preferences() / (std::string(c.domain) + ".corrupt-1.json")));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(jsonString(told[0], "domain"), c.domain);
        EXPECT_EQ(jsonString(told[0], "file"), file.string());
        EXPECT_EQ(jsonString(told[0], "reason"), c.reason);
    }
    EXPECT_EQ(written("com.example.locked").value(), R"({"kept": 1})");

    // Once it reads again (or held no domain and was set aside) it is written as ever, and a later
    // trouble is told anew.
    const fs::path file = fileOf("com.example.fifo");
    Defaults mended = suite("com.example.fifo");
    for (const char* contents : {R"({"a": 0})", "{not json"}) {
        SCOPED_TRACE(contents);
        fifo.reset();
        ASSERT_TRUE(Files::remove(file));
        ASSERT_TRUE(Files::writeAtomically(file, contents));
        (void)mended.set("a", 1); // held beside the garbage until it is set aside
        clock.advance(SettledRead::quiet);
        ASSERT_TRUE(mended.flush());
        ASSERT_TRUE(Files::remove(file));
        fifo.emplace(file);
        told.clear();
        (void)mended.set("a", 2); // being saved, or refused if the writer met the file already
        auto flushed = mended.flush();
        ASSERT_FALSE(flushed);
        EXPECT_EQ(flushed.error().kind, DefaultsError::Kind::unreadable);
        EXPECT_FALSE(mended.set("a", 3)) << "the next change is told";
        clock.runUntilIdle();
        EXPECT_EQ(told.size(), 1u);
    }
}

TEST_F(DefaultsTest, AWriteStartsFromWhatAnotherProcessSaved) {
    Defaults defaults = suite("com.example.merged");
    ASSERT_TRUE(defaults.set("mine", 1));
    ASSERT_TRUE(defaults.flush());
    writeFile("com.example.merged", R"({"mine": 1, "theirs": "kept"})");
    ASSERT_TRUE(defaults.set("mine", 2));
    EXPECT_EQ(suite("com.example.merged").persistentDomain("com.example.merged").value(),
              Defaults::Dictionary({{"mine", 2}, {"theirs", "kept"}}));
}

TEST_F(DefaultsTest, TwoProcessesWritingOneDomainLoseNothing) {
    constexpr int keysEach = 50;
    ASSERT_TRUE(marlet::testing::twoProcessesWrite(keysEach, [&](const std::string& key, int value) {
        // Each child's changes are in the file before it ends, as a quit waits for them.
        Defaults defaults = suite("com.example.contended");
        return defaults.set(key, value).has_value() && defaults.flush().has_value();
    }));
    restart();
    EXPECT_EQ(suite("com.example.contended").persistentDomain("com.example.contended").value().size(),
              2u * keysEach);
}

// A burst of changes made on the main thread while the writer waits for its turn at the folder (another
// process writing): each holds at once, for every read, and nothing is in the file yet; once the turn
// comes, the last value of every key is in the file (written once: StoreFileCallsTest counts it).
TEST_F(DefaultsTest, ABurstOfChangesOnTheMainThreadIsWrittenOnceWithTheLastValues) {
    const std::string domain = "com.example.burst";
    Defaults defaults = suite(domain);
    ASSERT_TRUE(defaults.set("count", -1));
    ASSERT_TRUE(defaults.flush());
    const std::string before = written(domain).value();
    {
        auto turn = FileLock::exclusive(preferences()); // another process's write under way
        ASSERT_TRUE(turn);
        for (int count = 0; count < 50; ++count) {
            ASSERT_TRUE(defaults.set("count", count)) << "being saved";
            ASSERT_TRUE(defaults.set("key" + std::to_string(count % 5), count));
            EXPECT_EQ(defaults.integer("count"), count) << "it holds at once";
        }
        ASSERT_TRUE(defaults.remove("key4"));
        EXPECT_EQ(marlet::testing::readBack(fileOf(domain)).value(), before) << "written off the main thread";
    }
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(stored(domain), (Json{{"count", 49}, {"key0", 45}, {"key1", 46}, {"key2", 47}, {"key3", 48}}));
}

// A write the writer could not make is not dropped: the change holds, the failure is told on the main
// thread once (however many writes fail so), every later change and the flush return it, and the next
// write that can be made puts every change in the file.
TEST_F(DefaultsTest, AWriteThatFailsOnTheWriterIsToldAndTriedAgain) {
    const std::string domain = "com.example.full";
    Defaults defaults = suite(domain);
    ASSERT_TRUE(defaults.set("small", 1));
    ASSERT_TRUE(defaults.flush());
    std::vector<Json> told;
    std::vector<bool> onMain;
    auto token = NotificationCenter::defaultCenter().observe(std::string(Defaults::notSavedNotification),
                                                             [&](const Notification& notification) {
                                                                 told.push_back(notification.userInfo);
                                                                 onMain.push_back(Thread::isMainThread());
                                                             });
    const std::string large(8192, 'x');
    std::expected<void, DefaultsError> first, flushed, next, again;
    {
        // Nothing is asserted meanwhile: what the test prints would not fit either.
        const marlet::testing::FileSizeLimit full(4096);
        first = defaults.set("large", large);
        flushed = defaults.flush();
        next = defaults.set("small", 2);
        again = defaults.flush();
    }
    if (!first) { // the writer was quicker than the call's answer
        EXPECT_EQ(first.error().kind, DefaultsError::Kind::writeFailed);
    }
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().kind, DefaultsError::Kind::writeFailed);
    ASSERT_TRUE(flushed.error().file);
    EXPECT_EQ(flushed.error().file->code, EFBIG) << flushed.error().message();
    ASSERT_FALSE(next) << "the next change is told the last write failed";
    EXPECT_EQ(next.error().kind, DefaultsError::Kind::writeFailed);
    EXPECT_FALSE(again);
    EXPECT_EQ(defaults.string("large"), large) << "the change holds";
    clock.runUntilIdle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(jsonString(told[0], "domain"), domain);
    EXPECT_THAT(jsonString(told[0], "message").value_or(""), HasSubstr("not saved"));
    EXPECT_EQ(onMain, std::vector<bool>{true});
    EXPECT_EQ(stored(domain), (Json{{"small", 1}})) << "nothing was written over the file";

    EXPECT_FALSE(defaults.set("more", 3)) << "the last write failed; this one tries again";
    ASSERT_TRUE(defaults.flush()) << "and is made";
    EXPECT_EQ(stored(domain), (Json{{"small", 2}, {"large", large}, {"more", 3}}));
    restart();
    EXPECT_EQ(suite(domain).string("large"), large);
}

// The store that goes (as the platform's does at its end) waits for its writer: a change made on the
// main thread just before is in the file, and so is one held beside a file another program is
// writing, which the next launch lays over that program's version.
TEST_F(DefaultsTest, AStoreThatGoesLeavesEveryChangeInTheFile) {
    const std::string domain = "com.example.gone";
    marlet::testing::ForeignWriter writer;
    struct Row {
        const char* name;
        bool othersWriting;
    } rows[] = {{"a change saved", false}, {"a change held beside another program's write", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Files::removeAll(preferences()));
        ASSERT_TRUE(Files::createPrivateFolder(preferences()));
        {
            DefaultsStore store(preferences());
            auto own = store.domain(domain, SettledRead::Whose::own).value();
            (void)store.snapshot(*own);
            if (row.othersWriting) {
                ASSERT_TRUE(writer.hold(fileOf(domain)));
                (void)store.snapshot(*own); // the store meets the other program's write
            }
            auto change = store.write(*own, [](Defaults::Dictionary& values) {
                values.insert_or_assign("mine", Value(7));
                return std::vector<std::string>{"mine"};
            });
            if (row.othersWriting) {
                ASSERT_FALSE(change);
                EXPECT_EQ(change.error().kind, DefaultsError::Kind::held);
            } else {
                EXPECT_TRUE(change) << "being saved";
            }
        }
        if (row.othersWriting) {
            EXPECT_TRUE(Files::exists(SettledRead::heldChangesOf(fileOf(domain)))) << "kept over the quit";
            ASSERT_TRUE(writer.writeHeld(R"({"theirs": 1})"));
            ASSERT_TRUE(writer.closeHeld());
            restart();
            EXPECT_EQ(suite(domain).integer("mine"), 7);
            EXPECT_EQ(suite(domain).integer("theirs"), 1);
        } else {
            EXPECT_EQ(parseJson(marlet::testing::readBack(fileOf(domain)).value()).value(),
                      (Json{{"mine", 7}}));
        }
    }
}

namespace {

// The settings as the writer table plays them: one domain, its keys the named numbers.
class SettingsUnderWriters final : public marlet::testing::StoreUnderWriters {
public:
    SettingsUnderWriters(Platform& platform, fs::path preferences)
        : platform_(platform), preferences_(std::move(preferences)) {}

    fs::path file() const override { return preferences_ / (std::string(domain) + ".json"); }
    std::string fileWith(const marlet::testing::StoredValues& values) const override {
        Json object = Json::object();
        for (const auto& [name, value] : values) {
            object[name] = value;
        }
        return dumpJson(object, 2);
    }
    void clear() override {
        defaults_.reset();
        restart();
        for (const auto& folder : {preferences_, preferences_.parent_path() / ".elsewhere"}) {
            ASSERT_TRUE(Files::removeAll(folder));
        }
        ASSERT_TRUE(Files::createPrivateFolder(preferences_));
        notices_ = 0;
    }
    void launch() override {
        restart();
        defaults_ = Defaults::suite(domain).value();
        (void)defaults_->object("earlier");
    }
    // What the call says, and where it says the change is being saved, what the writer then made of it.
    Kept save(const std::string& name, int value) override { return keptBy(defaults_->set(name, value)); }
    std::optional<Kept> remove(const std::string& name) override { return keptBy(defaults_->remove(name)); }
    bool quits() const override { return true; }
    // The app's quit: it waits for the writer, whose changes are then in the file or held beside it.
    void quit() override {
        (void)DefaultsStore::current().flush();
        defaults_.reset();
        restart();
    }
    std::optional<int> held(const std::string& name) override {
        auto value = defaults_->integer(name);
        return value ? std::optional(static_cast<int>(*value)) : std::nullopt;
    }
    bool readAgain() override {
        (void)defaults_->persistentDomain(domain);
        return true;
    }
    std::optional<marlet::testing::StoredValues> stored() const override {
        auto text = Files::read(file(), 1 << 20);
        auto json = text ? parseJson(*text) : std::unexpected(JsonError{});
        if (!json || !json->is_object()) {
            return std::nullopt;
        }
        marlet::testing::StoredValues values;
        for (const auto& [name, value] : json->items()) {
            values.emplace(name, value.get<int>());
        }
        return values;
    }
    int notices() const override { return notices_; }

private:
    static constexpr std::string_view domain = "com.example.written";

    Kept keptBy(std::expected<void, DefaultsError> result) const {
        if (result) {
            result = defaults_->flush();
        }
        return result                                             ? Kept::saved
               : result.error().kind == DefaultsError::Kind::held ? Kept::held
                                                                  : Kept::refused;
    }
    void restart() {
        token_.reset();
        platform_.install(std::make_shared<DefaultsStore>());
        token_.emplace(NotificationCenter::defaultCenter().observe(
            std::string(Defaults::didSetAsideNotification), [this](const Notification&) { ++notices_; }));
    }

    Platform& platform_;
    const fs::path preferences_;
    std::optional<Defaults> defaults_;
    std::optional<NotificationCenter::Token> token_;
    std::atomic<int> notices_ = 0;
};

} // namespace

// Another program writes the settings file (empties it and writes or appends, writes it in two
// halves, holds it open mid-write, replaces it, or leaves garbage) as this process launches, saves a
// change or reads the domain again: no setting of the person's or of the other program is lost, and
// only garbage is set aside, told once.
TEST_F(DefaultsTest, AFileWrittenByAnotherProgramLosesNoSetting) {
    SettingsUnderWriters settings(platform, preferences());
    marlet::testing::runWriterTable(settings, clock);
}

// A file another program broke after this process read it costs none of the settings the process
// holds: a change made meanwhile holds in memory, nothing is written over the file while it may still
// change, and once it stayed as it is the broken file is kept beside, told once, and the settings are
// written in its place. A writer that keeps the file open in the middle of its write is waited for
// past the quiet moment.
TEST_F(DefaultsTest, ADomainBrokenAfterItWasReadKeepsTheSettingsInMemory) {
    std::vector<std::string> told;
    std::vector<std::string> messages;
    auto token = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::didSetAsideNotification), [&](const Notification& notification) {
            told.push_back(jsonString(notification.userInfo, "setAside").value_or(""));
            messages.push_back(jsonString(notification.userInfo, "message").value_or(""));
        });
    const std::string domain = "com.example.kept";
    Defaults defaults = suite(domain);
    ASSERT_TRUE(defaults.set("a", 1));
    ASSERT_TRUE(defaults.set("b", "x"));
    ASSERT_TRUE(defaults.flush());
    writeFile(domain, "{broken");
    EXPECT_EQ(done(defaults.set("c", 3), defaults).error().kind, DefaultsError::Kind::held)
        << "held, and said so";
    EXPECT_EQ(written(domain).value(), "{broken");
    EXPECT_EQ(defaults.integer("a"), 1);
    EXPECT_EQ(suite("com.example.other").persistentDomain(domain).value(),
              Defaults::Dictionary({{"a", 1}, {"b", "x"}, {"c", 3}}));
    EXPECT_TRUE(Files::exists(preferences() / "com.example.kept.held.json")) << "kept over a quit";
    EXPECT_TRUE(setAsideNames(domain).empty());
    clock.advance(SettledRead::quiet);
    ASSERT_EQ(setAsideNames(domain), std::vector<std::string>{"com.example.kept.corrupt-1.json"});
    EXPECT_EQ(marlet::testing::readBack(preferences() / "com.example.kept.corrupt-1.json").value(),
              "{broken");
    EXPECT_EQ(told, std::vector<std::string>{(preferences() / "com.example.kept.corrupt-1.json").string()});
    EXPECT_EQ(stored(domain), (Json{{"a", 1}, {"b", "x"}, {"c", 3}}));

    marlet::testing::ForeignWriter writer;
    ASSERT_TRUE(writer.hold(fileOf(domain)) && writer.writeHeld(R"({"never": )"));
    EXPECT_EQ(done(defaults.set("d", 4), defaults).error().kind, DefaultsError::Kind::held);
    clock.advance(5 * 60);
    EXPECT_EQ(setAsideNames(domain).size(), 1u) << "a file held open is never moved under its writer";
    ASSERT_TRUE(writer.closeHeld());
    clock.advance(2 * SettledRead::quiet);
    EXPECT_EQ(setAsideNames(domain).size(), 2u);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(stored(domain), (Json{{"a", 1}, {"b", "x"}, {"c", 3}, {"d", 4}}));

    // A writer that ends with valid JSON that is no domain: the notice names no syntax error.
    ASSERT_TRUE(writer.write(fileOf(domain), "[1, 2]"));
    EXPECT_EQ(done(defaults.set("e", 5), defaults).error().kind, DefaultsError::Kind::held);
    clock.advance(SettledRead::quiet);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[2], Not(HasSubstr("parse error"))) << messages[2];
    EXPECT_EQ(defaults.integer("a"), 1);
    EXPECT_EQ(stored(domain)["e"], 5);
}

// A first read in the middle of another program's write, with no last good copy, knows nothing yet:
// the whole domain is no empty one but not known, and once the writer is done it is what it wrote,
// its changed keys heard. A file that turns out unreadable then is told as one.
TEST_F(DefaultsTest, AFirstReadMidWriteWithoutACopyKnowsNothingUntilItSettles) {
    std::vector<std::string> heard;
    auto changes = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::didChangeNotification), [&](const Notification& notification) {
            heard.push_back(jsonString(notification.userInfo, "key").value_or(""));
        });
    std::vector<std::string> unreadable;
    auto told = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::unreadableNotification), [&](const Notification& notification) {
            unreadable.push_back(jsonString(notification.userInfo, "domain").value_or(""));
        });
    marlet::testing::ForeignWriter writer;
    ASSERT_TRUE(Files::createPrivateFolder(preferences()));
    for (const std::string domain : {"com.example.first", "com.example.folder"}) {
        SCOPED_TRACE(domain);
        ASSERT_TRUE(writer.empty(fileOf(domain)));
        Defaults defaults = suite(domain);
        EXPECT_EQ(defaults.integer("theirs"), std::nullopt);
        EXPECT_EQ(defaults.persistentDomain(domain).error().kind, DefaultsError::Kind::settling);
        if (domain == "com.example.first") {
            ASSERT_TRUE(writer.write(fileOf(domain), R"({"theirs": 5})"));
            clock.advance(SettledRead::quiet);
            EXPECT_EQ(defaults.persistentDomain(domain).value(), Defaults::Dictionary({{"theirs", 5}}));
            EXPECT_EQ(heard, std::vector<std::string>{"theirs"});
        } else {
            ASSERT_TRUE(Files::remove(fileOf(domain)));
            ASSERT_TRUE(Files::createPrivateFolder(fileOf(domain)));
            clock.advance(SettledRead::quiet);
            EXPECT_EQ(unreadable, std::vector<std::string>{domain}) << "told as the watch found it";
            EXPECT_EQ(defaults.persistentDomain(domain).error().kind, DefaultsError::Kind::unreadable);
            EXPECT_EQ(unreadable, std::vector<std::string>{domain});
        }
    }
}

// Once another program's write settled, the keys it changed are heard, and only those.
TEST_F(DefaultsTest, TheKeysAnotherProgramsSettledWriteChangedAreHeard) {
    const std::string domain = "com.example.heard";
    writeFile(domain, R"({"kept": 1, "changed": 1, "gone": 1})");
    Defaults defaults = suite(domain);
    ASSERT_EQ(defaults.integer("kept"), 1);
    std::vector<std::string> heard;
    auto changes = NotificationCenter::defaultCenter().observe(
        std::string(Defaults::didChangeNotification), [&](const Notification& notification) {
            heard.push_back(jsonString(notification.userInfo, "key").value_or(""));
        });
    marlet::testing::ForeignWriter writer;
    ASSERT_TRUE(writer.empty(fileOf(domain)));
    EXPECT_EQ(defaults.persistentDomain(domain).value().size(), 3u) << "what was read holds meanwhile";
    ASSERT_TRUE(writer.write(fileOf(domain), R"({"kept": 1, "changed": 2, "new": 1})"));
    clock.advance(SettledRead::quiet);
    std::ranges::sort(heard);
    EXPECT_EQ(heard, (std::vector<std::string>{"changed", "gone", "new"}));
    EXPECT_EQ(defaults.integer("changed"), 2);
}

// A change this process wrote is laid over another program's version no more: that program's later
// value of the same key stands.
TEST_F(DefaultsTest, AChangeOnceWrittenIsNotLaidOverALaterVersion) {
    const std::string domain = "com.example.later";
    Defaults defaults = suite(domain);
    ASSERT_TRUE(defaults.set("shared", 1));
    ASSERT_TRUE(defaults.flush());
    writeFile(domain, R"({"shared": 2})");
    ASSERT_TRUE(defaults.set("mine", 3));
    EXPECT_EQ(stored(domain), (Json{{"shared", 2}, {"mine", 3}}));
}

TEST_F(DefaultsTest, ForeignDomainsAreReadOnlyAndFollowTheirFile) {
    writeFile("com.other.app", R"({"AppleShowAllFiles": true})");
    Defaults foreign = Defaults::foreign("com.other.app").value();
    EXPECT_TRUE(foreign.isReadOnly());
    EXPECT_EQ(foreign.boolValue("AppleShowAllFiles"), true);
    EXPECT_EQ(foreign.set("x", 1).error().kind, DefaultsError::Kind::readOnly);
    EXPECT_EQ(foreign.setPersistentDomain("com.other.app", {}).error().kind, DefaultsError::Kind::readOnly);

    writeFile("com.other.app", R"({"AppleShowAllFiles": false, "new": 1})");
    EXPECT_EQ(foreign.boolValue("AppleShowAllFiles"), false);

    // Another application's broken file is left where it is, and what was read of it holds.
    writeFile("com.other.app", "{broken");
    EXPECT_EQ(foreign.boolValue("AppleShowAllFiles"), false);
    EXPECT_EQ(foreign.integer("new"), 1);
    clock.advance(2 * SettledRead::quiet);
    EXPECT_EQ(written("com.other.app").value(), "{broken");
    EXPECT_EQ(Files::list(preferences()).value(), std::vector<std::string>{"com.other.app.json"})
        << "no copy of another application's file is made beside it";
}

// The person (or a cleaning tool) removes the settings file while the app runs: no setting goes with
// it, the next change writes every one held.
TEST_F(DefaultsTest, ASettingsFileRemovedWhileTheAppRunsIsWrittenAgainWhole) {
    Defaults defaults = suite("com.example.removed");
    ASSERT_TRUE(defaults.set("a", 1));
    ASSERT_TRUE(defaults.set("b", "x"));
    ASSERT_TRUE(defaults.flush());
    ASSERT_TRUE(Files::remove(fileOf("com.example.removed")));
    ASSERT_TRUE(defaults.set("c", 3));
    EXPECT_EQ(stored("com.example.removed"), (Json{{"a", 1}, {"b", "x"}, {"c", 3}}));
}

// The app quits while another program's garbage has not settled: nothing was moved or written over it,
// and the next launch starts from the last good copy again, never empty.
TEST_F(DefaultsTest, ALaunchAfterAQuitBeforeGarbageSettledStartsFromTheLastGoodCopyAgain) {
    const std::string domain = "com.example.quit";
    ASSERT_TRUE(suite(domain).set("kept", 7));
    ASSERT_TRUE(suite(domain).flush());
    writeFile(domain, "\x01 garbage");
    restart();
    EXPECT_EQ(suite(domain).integer("kept"), 7);
    clock.advance(SettledRead::quiet / 2);
    restart(); // the quit: the watch ends with the store
    EXPECT_EQ(written(domain).value(), "\x01 garbage");
    EXPECT_TRUE(setAsideNames(domain).empty());
    EXPECT_EQ(suite(domain).integer("kept"), 7) << "the next launch";
    clock.advance(SettledRead::quiet);
    EXPECT_EQ(setAsideNames(domain).size(), 1u);
    EXPECT_EQ(stored(domain), (Json{{"kept", 7}}));
}

// A file that keeps changing has not settled, whatever each of its versions holds: it is set aside
// once, after the last change, and nothing is written over any version before.
TEST_F(DefaultsTest, AFileThatKeepsChangingIsSetAsideOnceAfterItStops) {
    const std::string domain = "com.example.churn";
    Defaults defaults = suite(domain);
    ASSERT_TRUE(defaults.set("mine", 1));
    ASSERT_TRUE(defaults.flush());
    marlet::testing::ForeignWriter writer;
    std::string garbage = "{";
    for (int change = 0; change < 8; ++change) {
        garbage += "x";
        ASSERT_TRUE(writer.write(fileOf(domain), garbage));
        if (change == 0) {
            EXPECT_EQ(done(defaults.set("mine", 2), defaults).error().kind, DefaultsError::Kind::held);
        }
        clock.advance(SettledRead::quiet * 0.75);
        EXPECT_EQ(written(domain).value(), garbage) << "change " << change;
        EXPECT_TRUE(setAsideNames(domain).empty()) << "change " << change;
    }
    clock.advance(2 * SettledRead::quiet);
    ASSERT_EQ(setAsideNames(domain).size(), 1u);
    EXPECT_EQ(marlet::testing::readBack(preferences() / setAsideNames(domain)[0]).value(), garbage);
    EXPECT_EQ(stored(domain), (Json{{"mine", 2}}));
}

// Another program's version with a value this build cannot read is the base like any other: the
// person's change is laid over it and the value stays in the file as that program wrote it.
TEST_F(DefaultsTest, AValueThatDoesNotReadInAnotherProgramsVersionOutlivesTheRebase) {
    const std::string domain = "com.example.unread";
    Defaults defaults = suite(domain);
    ASSERT_TRUE(defaults.set("mine", 1));
    ASSERT_TRUE(defaults.flush());
    marlet::testing::ForeignWriter writer;
    ASSERT_TRUE(writer.empty(fileOf(domain)));
    EXPECT_EQ(done(defaults.set("mine", 2), defaults).error().kind, DefaultsError::Kind::held);
    ASSERT_TRUE(writer.write(fileOf(domain), R"({"mine": 1, "future": {"$data": "@@@@"}, "theirs": 3})"));
    clock.advance(SettledRead::quiet);
    const std::string text = written(domain).value();
    EXPECT_THAT(text, HasSubstr(R"("future": {"$data": "@@@@"})"));
    EXPECT_EQ(defaults.integer("mine"), 2);
    EXPECT_EQ(defaults.integer("theirs"), 3);
    restart();
    EXPECT_EQ(suite(domain).integer("mine"), 2);
}

TEST_F(DefaultsTest, RefusesDomainsThatAreNotFileNamesAndValuesThatCannotBeStored) {
    for (std::string_view name : {"", ".", "..", "a/b", "../escape"}) {
        EXPECT_EQ(Defaults::suite(name).error().kind, DefaultsError::Kind::invalidDomain) << name;
    }
    Defaults defaults = suite("com.example.values");
    EXPECT_EQ(defaults.set("nan", std::nan("")).error().kind, DefaultsError::Kind::invalidValue);
    EXPECT_EQ(defaults.set("huge", UINT64_MAX).error().kind, DefaultsError::Kind::invalidValue);
    EXPECT_EQ(defaults.set("huge list", Defaults::Array{std::uint64_t{1} << 63}).error().kind,
              DefaultsError::Kind::invalidValue);
    EXPECT_EQ(defaults.set("inf", Defaults::Array{HUGE_VAL}).error().kind, DefaultsError::Kind::invalidValue);
    Value deep = Defaults::Array{};
    for (int i = 0; i < 200; ++i) {
        deep = Defaults::Array{deep};
    }
    EXPECT_EQ(defaults.set("deep", deep).error().kind, DefaultsError::Kind::invalidValue);
    // Text that a JSON file would not give back unchanged.
    EXPECT_EQ(defaults.set("text", "\xff").error().kind, DefaultsError::Kind::invalidValue);
    EXPECT_EQ(defaults.set("\xff", 1).error().kind, DefaultsError::Kind::invalidValue);
    EXPECT_EQ(defaults.set("map", Defaults::Dictionary{{"\xc0", 1}}).error().kind,
              DefaultsError::Kind::invalidValue);
    EXPECT_FALSE(Files::exists(fileOf("com.example.values")));
}
