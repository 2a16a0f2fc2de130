#include "clipboard/ClipboardHistorySaver.hpp"
#include "clipboard/ClipboardHistoryStore.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/AppIdentity.hpp"
#include "common/UnreadableSetting.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/AppLog.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/WriterTable.hpp"

#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The history over launches: each run a fresh platform in the same home.
class ClipboardStoreTest : public testing::AppRunsTest {
protected:
    static constexpr platform::Date launch{700000000.0};

    ClipboardManager& start() {
        relaunch(launch);
        return ClipboardManager::shared();
    }
    static void store(const std::string& bytes) {
        ASSERT_TRUE(
            platform::Defaults::standard().set(ClipboardManager::storeKey, platform::Defaults::Data{bytes}));
    }
    static std::string stored() {
        return platform::Defaults::standard()
            .data(ClipboardManager::storeKey)
            .value_or(platform::Defaults::Data{})
            .bytes;
    }
    static std::vector<std::string> texts(const ClipboardManager& manager) {
        std::vector<std::string> out;
        for (const auto& item : manager.items()) {
            out.push_back((item.pinned ? "*" : "") + item.text);
        }
        return out;
    }
    static fs::path support() { return AppIdentity::supportDirectory(); }
    static std::vector<std::string> setAside() {
        std::vector<std::string> names;
        if (fs::exists(support())) {
            for (const auto& entry : fs::directory_iterator(support())) {
                if (entry.path().filename().string().starts_with("clipboardHistory.corrupt-")) {
                    names.push_back(entry.path().filename().string());
                }
            }
        }
        std::ranges::sort(names);
        return names;
    }
};

TEST_F(ClipboardStoreTest, TheListAndItsPinsSurviveANewLaunch) {
    {
        auto& manager = start();
        manager.startPolling();
        run->platform.shared<platform::Desktop>().pasteboard().writeStringFrom(4242, "копия");
        run->clock.advance(ClipboardManager::pollInterval);
        manager.add("pinned");
        manager.togglePin(manager.items().front().id);
    }
    const auto before = ClipboardManager::shared().items();
    auto& manager = start();
    EXPECT_THAT(texts(manager), ElementsAre("*pinned", "копия"));
    ASSERT_EQ(manager.items().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(manager.items()[i].id, before[i].id);
        EXPECT_NEAR(manager.items()[i].date - before[i].date, 0, 1e-6);
    }
    auto json = platform::parseJson(stored());
    ASSERT_TRUE(json);
    EXPECT_EQ(platform::dumpJson(*json), stored()) << "compact";
    EXPECT_NEAR((*json)[1]["date"].get<double>(), before[1].date.unix(), 1e-6) << "seconds since 1970";
}

TEST_F(ClipboardStoreTest, ADamagedStoreKeepsWhatDecodesAndIsSetAsideOnce) {
    const std::string good1 = R"({"id":"A","text":"one","date":1700000000.5,"pinned":true})";
    const std::string good2 = R"({"id":"B","text":"two","date":1700000001,"pinned":false})";
    struct Row {
        std::string name;
        std::string bytes;
        std::vector<std::string> kept;
        std::string line;
    };
    const Row rows[] = {
        {"an entry without pinned",
         "[" + good1 + R"(,{"id":"C","text":"three","date":1700000002},)" + good2 + "]",
         {"*one", "two"},
         "clipboard: ⚠ stored history damaged: 2 kept, 1 dropped - set aside as "
         "clipboardHistory.corrupt-1.json"},
        {"a string date",
         "[" + good1 + R"(,{"id":"C","text":"three","date":"today","pinned":false}])",
         {"*one"},
         "clipboard: ⚠ stored history damaged: 1 kept, 1 dropped - set aside as "
         "clipboardHistory.corrupt-1.json"},
        {"an entry with a byte that is not UTF-8",
         "[" + good1 + ",{\"id\":\"C\",\"text\":\"caf\xe9\",\"date\":1700000002,\"pinned\":false}," + good2 +
             "]",
         {"*one", "two"},
         "clipboard: ⚠ stored history damaged: 2 kept, 1 dropped - set aside as "
         "clipboardHistory.corrupt-1.json"},
        {"every entry bad",
         R"([{"id":1},"text",null])",
         {},
         "clipboard: ⚠ stored history damaged: 0 kept, 3 dropped - set aside as "
         "clipboardHistory.corrupt-1.json"},
        {"not JSON",
         "[{\"id\":",
         {},
         "clipboard: ⚠ stored history damaged: not a list, nothing kept - set aside as "
         "clipboardHistory.corrupt-1.json"},
        {"not a list",
         R"({"id":"A"})",
         {},
         "clipboard: ⚠ stored history damaged: not a list, nothing kept - set aside as "
         "clipboardHistory.corrupt-1.json"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        relaunch(launch);
        fs::remove_all(support());
        store(row.bytes);
        const long before = testing::AppLog::count(row.line);
        auto& damaged = start();
        EXPECT_THAT(texts(damaged), ::testing::ElementsAreArray(row.kept));
        ASSERT_THAT(setAside(), ElementsAre("clipboardHistory.corrupt-1.json"));
        const fs::path aside = support() / "clipboardHistory.corrupt-1.json";
        EXPECT_EQ(testing::modeOf(aside), 0600u);
        EXPECT_EQ(testing::readBack(aside).value(), row.bytes);
        EXPECT_EQ(testing::AppLog::count(row.line), before + 1);
        damaged.waitForSaves();
        EXPECT_EQ(ClipboardHistoryStore::decode(stored()).items, damaged.items())
            << "the cleaned list is stored";

        auto& next = start();
        EXPECT_THAT(texts(next), ::testing::ElementsAreArray(row.kept));
        EXPECT_THAT(setAside(), ElementsAre("clipboardHistory.corrupt-1.json"))
            << "nothing more at the next launch";
        EXPECT_EQ(testing::AppLog::count(row.line), before + 1);
    }
}

// The measures a trim adds up are those of the stored form, also once an entry's pin has changed,
// once a damaged list repeats an id with another text, and once a forgotten entry comes back.
TEST(ClipboardEntrySizesTest, EveryMeasureIsTheStoredFormsOwn) {
    ClipboardHistoryStore::EntrySizes sizes;
    std::vector<ClipboardItem> items{{"A", "first \"quoted\"\n", platform::Date{1.5}, false},
                                     {"B", "второй", platform::Date{2}, true}};
    const auto measured = [&] {
        std::size_t total = 1; // the brackets, less the last entry's comma
        for (const ClipboardItem& item : items) {
            total += sizes.of(item);
        }
        return total;
    };
    ASSERT_EQ(measured(), ClipboardHistoryStore::encode(items).size());

    items[0].pinned = true;
    EXPECT_EQ(measured(), ClipboardHistoryStore::encode(items).size()) << "true is shorter than false";
    items[1].text = "другой текст";
    EXPECT_EQ(measured(), ClipboardHistoryStore::encode(items).size());

    // The same id, pin and length, but a text that escapes to more.
    const std::string escapesMore = "\"\"\"\"  quoted  \n";
    ASSERT_EQ(escapesMore.size(), items[0].text.size());
    sizes.keepOnly({items[1]});
    items[0].text = escapesMore;
    EXPECT_EQ(measured(), ClipboardHistoryStore::encode(items).size());
}

// Each entry's measure, of a copy as made and of the entry a load decodes from the stored list, is
// what it stores: escapes of every kind, text that is not UTF-8 (stored as U+FFFD), dates whose
// digits do not come back as they were written.
TEST(ClipboardEntrySizesTest, AnEntrysMeasureIsWhatItStores) {
    std::string controls;
    for (char c = 0; c < 0x20; ++c) {
        controls += c;
    }
    const std::vector<ClipboardItem> items{
        {"A", "plain", platform::Date::fromUnix(1700000000), false},
        {"B", "pinned, a date of many digits", platform::Date::fromUnix(1700000000.1234567), true},
        {"C", controls + "\"quoted\" \\ back\x7f", platform::Date{0.5}, false},
        {"D", "Привет 😀 «мир»", platform::Date{-1e9}, true},
        {"E", "caf\xe9 \xed\xa0\x80 cut \xe2\x82", platform::Date{1}, false},
        {"F", "", platform::Date{2}, false},
        {"id \"with\" a quote", "text", platform::Date{3}, false},
        {"H", std::string(200 * 1024, '"'), platform::Date{4}, false},
    };
    for (const ClipboardItem& item : items) {
        SCOPED_TRACE(item.id);
        const std::string stored = ClipboardHistoryStore::encode({item});
        const std::size_t withComma = stored.size() - 1; // less the brackets, with a comma
        EXPECT_EQ(ClipboardHistoryStore::EntrySizes{}.of(item), withComma);
        const auto decoded = ClipboardHistoryStore::decode(stored);
        ASSERT_EQ(decoded.items.size(), 1u);
        EXPECT_EQ(ClipboardHistoryStore::EntrySizes{}.of(decoded.items.front()), withComma);
    }
}

// Copies far larger than a history needs are not recorded, and the history as a whole stays within
// its bound, so the settings file it shares with every other setting still reads at the next launch.
TEST_F(ClipboardStoreTest, LargeCopiesLeaveEverySettingReadableAtTheNextLaunch) {
    auto& manager = start();
    ASSERT_TRUE(platform::Defaults::standard().set("voiceCommands", platform::Defaults::Data{"команды"}));
    const std::string big(2 << 20, 'x');
    for (int i = 0; i < 60; ++i) {
        manager.add(std::to_string(i) + big);
    }
    EXPECT_THAT(manager.items(), IsEmpty());
    EXPECT_EQ(
        testing::AppLog::count("clipboard: a copy of 2048 KB is over the history's 256 KB - not recorded"),
        60);
    manager.add(std::string(ClipboardManager::maxEntryBytes, 'z'));
    EXPECT_THAT(manager.items(), IsEmpty()) << "a text of the bound's length stores more than the bound";

    // Just under the entry bound: the oldest go once the list would store more than its bound.
    const std::string large(ClipboardManager::maxEntryBytes - 100, 'y');
    manager.add("pinned " + large);
    manager.togglePin(manager.items().front().id);
    for (int i = 0; i < 60; ++i) {
        manager.add(std::to_string(i) + large);
    }
    const std::size_t kept = manager.items().size();
    EXPECT_LT(kept, 17u);
    EXPECT_GT(kept, 14u);
    EXPECT_TRUE(std::ranges::any_of(manager.items(), &ClipboardItem::pinned)) << "a pin is never trimmed";
    EXPECT_EQ(manager.items().front().text.substr(0, 3), "59y") << "the newest stays";
    const auto before = manager.items();

    auto& next = start();
    EXPECT_EQ(platform::Defaults::standard().data("voiceCommands"), platform::Defaults::Data{"команды"});
    EXPECT_LE(stored().size(), ClipboardManager::maxStoredBytes);
    EXPECT_TRUE(next.items() == before) << "the same " << before.size() << " entries read back";
}

// The bound is the most an entry may store: a copy that stores exactly that much is recorded and
// still read at the next launch.
TEST_F(ClipboardStoreTest, ACopyThatStoresExactlyTheEntryBoundIsKeptOverALaunch) {
    auto& manager = start();
    const ClipboardItem empty{std::string(36, 'A'), "", platform::Clock::active().now(), false};
    const std::size_t room = ClipboardManager::maxEntryBytes - ClipboardHistoryStore::EntrySizes{}.of(empty);
    manager.add(std::string(room + 1, 'o'));
    EXPECT_THAT(manager.items(), IsEmpty());
    manager.add(std::string(room, 'e'));
    ASSERT_EQ(manager.items().size(), 1u);

    auto& next = start();
    ASSERT_EQ(next.items().size(), 1u);
    EXPECT_EQ(next.items().front().text.size(), room);
}

TEST_F(ClipboardStoreTest, AnotherDamagedStoreTakesTheNextFreeName) {
    start();
    ASSERT_TRUE(UnreadableSetting::keepBytes("clipboardHistory", "earlier"));
    store("damaged");
    start();
    EXPECT_THAT(setAside(),
                ElementsAre("clipboardHistory.corrupt-1.json", "clipboardHistory.corrupt-2.json"));
    EXPECT_EQ(testing::readBack(support() / "clipboardHistory.corrupt-1.json").value(), "earlier");
    EXPECT_EQ(testing::readBack(support() / "clipboardHistory.corrupt-2.json").value(), "damaged");
}

TEST_F(ClipboardStoreTest, AStoreThatCannotBeSetAsideIsLeftAsItWas) {
    start();
    fs::create_directories(support().parent_path());
    fs::remove_all(support());
    { std::ofstream(support()) << "a file where the folder should be"; }
    store("[1]");
    auto& manager = start();
    EXPECT_THAT(manager.items(), IsEmpty());
    EXPECT_EQ(stored(), "[1]") << "not replaced while its bytes are nowhere else";
    EXPECT_THAT(testing::AppLog::linesStarting("clipboard:"),
                ElementsAre(::testing::StartsWith(
                    "clipboard: ⚠ stored history damaged: 0 kept, 1 dropped - it could not be set aside: ")));
}

// A saver kept past its platform, as a program's scene that outlives it keeps one.
TEST_F(ClipboardStoreTest, APlatformEndsWhileASaverLivesOnAndTheNewestListIsKept) {
    relaunch(launch);
    auto saver = std::make_unique<ClipboardHistorySaver>(platform::Defaults::standard(),
                                                         std::string(ClipboardManager::storeKey));
    saver->save({{.id = "A1", .text = "older", .date = launch, .pinned = false}});
    const std::vector<ClipboardItem> newest = {
        {.id = "B2", .text = "newest", .date = launch, .pinned = true}};
    saver->save(newest);
    run.reset(); // returns: the saver holds no thread the platform waits for
    EXPECT_EQ(start().items(), newest);
    saver.reset();
}

TEST_F(ClipboardStoreTest, AWriteTheEndingPlatformNeverStartedIsWrittenAsItEnds) {
    relaunch(launch);
    ClipboardHistorySaver saver(platform::Defaults::standard(), std::string(ClipboardManager::storeKey));
    // Every thread of the pool busy until the platform ends, so the write waits there and is dropped.
    auto& pool = platform::DispatchQueue::global(platform::QualityOfService::utility);
    const unsigned width = platform::DispatchQueue::globalWidth();
    std::atomic<unsigned> busy = 0;
    for (unsigned i = 0; i < width; ++i) {
        pool.async([&busy] {
            ++busy;
            while (!platform::Platform::current().isEnding()) {
                std::this_thread::yield();
            }
        });
    }
    while (busy < width) {
        std::this_thread::yield();
    }
    const std::vector<ClipboardItem> items = {{.id = "C3", .text = "copied at the end", .date = launch}};
    saver.save(items);
    run.reset();
    EXPECT_EQ(start().items(), items);
}

// The clipboard history as the writer table plays it: each named number of the person's an entry
// ("name=number"), saved as the manager saves a copy; the other program's number a settings key of
// its own beside the history, as a tool that writes the settings file leaves the history as it read it.
class HistoryUnderWriters final : public testing::StoreUnderWriters {
public:
    HistoryUnderWriters(platform::Platform& platform, fs::path preferences)
        : platform_(platform), preferences_(std::move(preferences)) {}

    fs::path file() const override { return preferences_ / (std::string(domain) + ".json"); }
    std::string fileWith(const testing::StoredValues& values) const override {
        if (values.empty()) {
            return "{}"; // settings holding nothing, the history neither
        }
        std::vector<ClipboardItem> items;
        platform::Json object = platform::Json::object();
        for (const auto& [name, value] : values) {
            if (name == "theirs") {
                object[name] = value;
            } else {
                items.push_back(itemOf(name, value));
            }
        }
        object[std::string(ClipboardManager::storeKey)] =
            platform::Defaults::Value(platform::Defaults::Data{ClipboardHistoryStore::encode(items)}).json();
        return platform::dumpJson(object, 2);
    }
    void clear() override {
        saver_.reset();
        defaults_.reset();
        fs::remove_all(preferences_);
        fs::remove_all(preferences_.parent_path() / ".elsewhere");
        fs::create_directories(preferences_);
        notices_ = 0;
    }
    void launch() override {
        saver_.reset();
        token_.reset();
        platform_.install(std::make_shared<platform::DefaultsStore>());
        token_.emplace(platform::NotificationCenter::defaultCenter().observe(
            std::string(platform::Defaults::didSetAsideNotification),
            [this](const platform::Notification&) { ++notices_; }));
        defaults_ = platform::Defaults::suite(domain).value();
        items_ = read();
        saver_ = std::make_unique<ClipboardHistorySaver>(*defaults_, std::string(ClipboardManager::storeKey));
    }
    Kept save(const std::string& name, int value) override {
        std::erase_if(items_, [&](const ClipboardItem& item) { return item.id == name; });
        items_.insert(items_.begin(), itemOf(name, value));
        return saveItems();
    }
    std::optional<Kept> remove(const std::string& name) override {
        std::erase_if(items_, [&](const ClipboardItem& item) { return item.id == name; });
        return saveItems();
    }
    bool quits() const override { return true; }
    void quit() override {
        saver_.reset();                                   // the quit's flush
        (void)platform::DefaultsStore::current().flush(); // and the settings', as the app's quit waits
        defaults_.reset();
        platform_.install(std::make_shared<platform::DefaultsStore>());
    }
    std::optional<int> held(const std::string& name) override {
        for (const auto& item : read()) {
            if (item.id == name) {
                return std::stoi(item.text);
            }
        }
        return std::nullopt;
    }
    bool readAgain() override {
        (void)defaults_->persistentDomain(domain);
        return true;
    }
    std::optional<testing::StoredValues> stored() const override {
        auto json = platform::parseJson(platform::Files::read(file(), 1 << 20).value_or(""));
        if (!json || !json->is_object()) {
            return std::nullopt;
        }
        testing::StoredValues values;
        if (json->contains("theirs")) {
            values.emplace("theirs", (*json)["theirs"].get<int>());
        }
        auto bytes = platform::bytesFromJson((*json)[std::string(ClipboardManager::storeKey)]);
        for (const auto& item : ClipboardHistoryStore::decode(bytes.value_or("")).items) {
            values.emplace(item.id, std::stoi(item.text));
        }
        return values;
    }
    int notices() const override { return notices_; }

private:
    static constexpr std::string_view domain = "com.example.clipboard";

    // What the saver said of the list, in its log line.
    Kept saveItems() {
        const std::size_t before = testing::AppLog::linesStarting("clipboard:").size();
        saver_->save(items_);
        saver_->flush();
        const auto lines = testing::AppLog::linesStarting("clipboard:");
        if (lines.size() == before) {
            return Kept::saved;
        }
        return lines.back().starts_with("clipboard: history held") ? Kept::held : Kept::refused;
    }
    static ClipboardItem itemOf(const std::string& name, int value) {
        return ClipboardItem{name, std::to_string(value), platform::Date{700000000.0}, false};
    }
    std::vector<ClipboardItem> read() const {
        auto bytes = defaults_->data(ClipboardManager::storeKey);
        return bytes ? ClipboardHistoryStore::decode(bytes->bytes).items : std::vector<ClipboardItem>{};
    }

    platform::Platform& platform_;
    const fs::path preferences_;
    std::optional<platform::Defaults> defaults_;
    std::unique_ptr<ClipboardHistorySaver> saver_;
    std::vector<ClipboardItem> items_;
    std::optional<platform::NotificationCenter::Token> token_;
    std::atomic<int> notices_ = 0;
};

class ClipboardHistoryWritersTest : public testing::AppTest {};

// Another program writes the settings file as the history is read at a launch, saved after a copy
// or read again: every entry of the person's stays beside the other program's settings, and only
// garbage is set aside, told once.
TEST_F(ClipboardHistoryWritersTest, AFileWrittenByAnotherProgramLosesNoEntry) {
    HistoryUnderWriters history(platform, home() / "Library" / "Preferences");
    testing::runWriterTable(history, clock);
}

} // namespace
} // namespace marlet
