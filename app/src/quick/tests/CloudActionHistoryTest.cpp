/*
 * Checks how the history of cloud results tidies titles, records and caps its entries, and treats
 * a damaged stored value. The fixture writes raw bytes under the history's key and reads the saved
 * JSON back, so a test can compare the list in memory with the stored one. The damage tests store
 * their value before they touch the history, which has to find it when it loads.
 */
#include "quick/CloudActionHistory.hpp"

#include "common/AppIdentity.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

const platform::Date historyDay = platform::Date::fromUnix(1'800'000'000);

class CloudActionHistoryTest : public testing::AppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();

    void store(const std::string& bytes) {
        (void)defaults.set(CloudActionHistory::key, platform::Defaults::Data{bytes});
    }
    // Call this only after a save: it expects stored data that parses as JSON.
    platform::Json stored() {
        return platform::parseJson(defaults.data(CloudActionHistory::key)->bytes).value();
    }
    std::vector<std::string> titles(const CloudActionHistory& history) {
        std::vector<std::string> titles;
        for (const auto& item : history.items()) {
            titles.push_back(item.title);
        }
        return titles;
    }
    std::vector<std::filesystem::path> setAside() {
        std::vector<std::filesystem::path> files;
        const std::filesystem::path folder = AppIdentity::supportDirectory();
        // The directory iterator throws for a folder that does not exist; here that just means
        // nothing was set aside.
        if (!std::filesystem::exists(folder)) {
            return files;
        }
        for (const auto& entry : std::filesystem::directory_iterator(
                 folder, std::filesystem::directory_options::skip_permission_denied)) {
            if (entry.path().filename().string().starts_with("cloudActionHistory.corrupt-")) {
                files.push_back(entry.path());
            }
        }
        return files;
    }
};

TEST_F(CloudActionHistoryTest, TitlesAreTheirFirstLineTidiedAndCut) {
    // Empty lines at the start are skipped, but a first line of spaces alone counts as the first
    // line and gives an empty title. The row of 70 y's between dashes fixes the order of steps:
    // cutting to 60 before trimming would leave 59.
    const std::pair<std::string, std::string> cases[] = {
        {"   Письмо:  коллегам   по   проекту —\nвторая строка", "Письмо: коллегам по проекту"},
        {"\n\nЗаголовок.", "Заголовок"},
        {"—.-–.,;:", ""},
        {"", ""},
        {"   \nвторая", ""},
        {" слово .", "слово"},
        {"Итог\u2028ещё", "Итог"},
        {"Итог\r\nещё", "Итог"},
        {"Итог\vещё", "Итог"},
        {"Итог\fещё", "Итог"},
        {"Итог\u0085ещё", "Итог"},
        {"Итог\u2029ещё", "Итог"},
        {"a\tb", "a b"},
        {std::string(80, 'x'), std::string(60, 'x')},
        {"-" + std::string(70, 'y') + "-", std::string(60, 'y')},
        {std::string(30, 'a') + std::string(40, 'z') + " — ", std::string(30, 'a') + std::string(30, 'z')},
    };
    for (const auto& [title, expected] : cases) {
        EXPECT_EQ(CloudActionHistory::normalizedTitle(title), expected) << title;
    }
    std::string cyrillic;
    for (int i = 0; i < 70; ++i) {
        cyrillic += "ё";
    }
    // The limit counts graphemes, not bytes: this letter takes at least two bytes in UTF-8, so 60
    // bytes would hold 30 of them at most.
    EXPECT_EQ(platform::Text::graphemeCount(CloudActionHistory::normalizedTitle(cyrillic)), 60u);

    // The fallback takes over when the title is missing, is no string or tidies to nothing, and
    // when the arguments are no object. It is returned as given, spaces included.
    EXPECT_EQ(CloudActionHistory::actionTitle({{"action_title", " Перевод ."}}, "Перевести"), "Перевод");
    EXPECT_EQ(CloudActionHistory::actionTitle({{"action_title", 7}}, "Перевести"), "Перевести");
    EXPECT_EQ(CloudActionHistory::actionTitle({{"action_title", "—"}}, " Перевести "), " Перевести ");
    EXPECT_EQ(CloudActionHistory::actionTitle(platform::Json::object(), "Перевести"), "Перевести");
    EXPECT_EQ(CloudActionHistory::actionTitle(platform::Json::array(), "Перевести"), "Перевести");
}

TEST_F(CloudActionHistoryTest, RecordKeepsFiftyNewestFirstAndMovesARepeatToTheFront) {
    auto& history = CloudActionHistory::shared();
    int changes = 0;
    history.onChange = [&] { ++changes; };
    // One more than the limit of 50, so entry 1 falls off and entry 2 becomes the last. Texts are
    // stored trimmed, which lets the later repeat match without the padding.
    for (int i = 1; i <= 51; ++i) {
        history.record("Итог " + std::to_string(i), " текст " + std::to_string(i) + "\n", historyDay + i);
    }
    ASSERT_EQ(history.items().size(), 50u);
    EXPECT_EQ(history.items().front().title, "Итог 51");
    EXPECT_EQ(history.items().back().title, "Итог 2") << "the 51st drops the oldest";
    EXPECT_EQ(history.items().front().text, "текст 51");
    EXPECT_EQ(history.items().front().date, historyDay.unix() + 51);
    // With 51 at index 0, index 10 holds entry 41, the one repeated next; the repeat gets an id of
    // its own.
    const std::string firstID = history.items()[10].id;

    history.record("Итог 41", "текст 41", historyDay + 100);
    EXPECT_EQ(history.items().size(), 50u);
    EXPECT_EQ(history.items().front().title, "Итог 41");
    EXPECT_EQ(history.items().front().date, historyDay.unix() + 100);
    EXPECT_NE(history.items().front().id, firstID);
    EXPECT_EQ(std::ranges::count(titles(history), "Итог 41"), 1);
    history.record("Итог 41", "другой текст", historyDay + 101);
    EXPECT_EQ(std::ranges::count(titles(history), "Итог 41"), 2) << "the same title with another text stays";

    // Both are refused, the first for a title that tidies to nothing, the second for a blank text,
    // so onChange has run 51 + 1 + 1 = 53 times.
    history.record("—", "текст", historyDay);
    history.record("Итог", " \n", historyDay);
    EXPECT_EQ(changes, 53);
    const auto saved = stored();
    ASSERT_EQ(saved.size(), 50u);
    EXPECT_EQ(saved[0]["title"], "Итог 41");
    EXPECT_EQ(saved[0]["text"], "другой текст");
    EXPECT_EQ(saved[0]["date"], historyDay.unix() + 101);
    EXPECT_EQ(saved[0]["id"], history.items()[0].id);

    CloudActionHistory::setEnabled(false);
    history.record("Новое", "текст", historyDay);
    EXPECT_EQ(history.items().size(), 50u);
    EXPECT_EQ(stored(), saved);
    EXPECT_FALSE(CloudActionHistory::isEnabled());
    (void)defaults.set(CloudActionHistory::enabledKey, "no");
    EXPECT_TRUE(CloudActionHistory::isEnabled()) << "not a Boolean";
}

TEST_F(CloudActionHistoryTest, ABadEntryCostsOnlyItselfAndTheStoredValueIsSetAsideOnce) {
    // An entry of another shape, and one with a byte that is not UTF-8.
    const std::string bytes = R"([{"id":"a","title":"Первый","text":"один","date":1},{"id":"b","title":5},)"
                              "{\"id\":\"x\",\"title\":\"\xff\",\"text\":\"t\",\"date\":2},"
                              R"({"id":"c","title":"Третий","text":"три","date":3.5}])";
    store(bytes);
    auto& history = CloudActionHistory::shared();
    // Entries are judged one by one: "a" and "c" survive around the two bad ones, although the
    // invalid byte could make a strict parser reject the whole value.
    ASSERT_EQ(history.items().size(), 2u);
    EXPECT_EQ(history.items()[1], (CloudActionHistoryItem{"c", "Третий", "три", 3.5}));
    EXPECT_TRUE(setAside().empty()) << "nothing is written before the next save";

    // Two saves follow one damaged load. The first puts the original bytes in a file; the second
    // must not make another copy, hence one file and one log line.
    history.record("Новый", "текст", historyDay);
    history.record("Ещё", "текст", historyDay);
    EXPECT_EQ(titles(history), (std::vector<std::string>{"Ещё", "Новый", "Первый", "Третий"}));
    const auto aside = setAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename(), "cloudActionHistory.corrupt-1.json");
    EXPECT_EQ(testing::modeOf(aside[0]), 0600);
    EXPECT_EQ(platform::Files::read(aside[0], 1 << 20).value_or(""), bytes);
    EXPECT_EQ(
        logLinesStarting("cloud history:"),
        std::vector<std::string>{"cloud history: ⚠ stored history damaged: 2 kept, 2 dropped - set aside as "
                                 "cloudActionHistory.corrupt-1.json"});
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(CloudActionHistoryTest, AStoredValueThatIsNoListIsSetAsideAtTheNextSave) {
    const platform::Defaults::Value notAList[] = {platform::Defaults::Data{R"({"id":"a"})"},
                                                  platform::Defaults::Array{"a", "b"}};
    // Data is kept byte for byte, while an array value has no bytes of its own and is written as
    // JSON.
    const std::string keptAs[] = {R"({"id":"a"})", R"(["a","b"])"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(keptAs[i]);
        (void)defaults.set(CloudActionHistory::key, notAList[i]);
        // A local history instead of shared(), so each round loads the value just stored. The
        // files number on across rounds: the first leaves corrupt-1, the second corrupt-2.
        CloudActionHistory history;
        EXPECT_TRUE(history.items().empty());
        EXPECT_EQ(defaults.object(CloudActionHistory::key), notAList[i]) << "untouched until a save";
        history.record("Итог", "текст", historyDay);
        const auto aside = std::filesystem::path(AppIdentity::supportDirectory()) /
                           ("cloudActionHistory.corrupt-" + std::to_string(i + 1) + ".json");
        EXPECT_EQ(platform::Files::read(aside, 1 << 20).value_or(""), keptAs[i]);
        EXPECT_EQ(logLinesStarting("cloud history:").at(i),
                  "cloud history: ⚠ stored history damaged: not a list, nothing kept - set aside as " +
                      aside.filename().string());
        EXPECT_EQ(stored().size(), 1u);
    }
}

} // namespace
} // namespace marlet
