/*
 * Exercises DictationHistory, whose functions are called without an object and keep their list in
 * the standard Defaults. The fixture watches two side channels: a counter raised by the change
 * notification and the raw list read straight from Defaults. The tests record texts, then compare
 * what the history returns with what was stored, including after a damaged value was planted
 * there. The last test turns to the custom vocabulary of DictationSettings and checks that its
 * default splits into single-word terms.
 */
#include "dictation/DictationHistory.hpp"

#include "common/AppIdentity.hpp"
#include "common/DictationSettings.hpp"
#include "dictation/WhisperRequestTerms.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/ReadBack.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class DictationHistoryTest : public testing::AppTest {
protected:
    // Declared before the token, so it is initialised before the observer that raises it is
    // registered.
    int changes = 0;
    platform::NotificationCenter::Token token = platform::NotificationCenter::defaultCenter().observe(
        std::string(DictationHistory::didChangeNotification), [this](const auto&) { ++changes; });
    platform::Defaults& defaults = platform::Defaults::standard();

    // nullopt means that no string list can be read under the key, which the clearing test tells
    // apart from an empty list.
    std::optional<std::vector<std::string>> stored() const {
        return defaults.stringArray(DictationHistory::key);
    }
};

TEST_F(DictationHistoryTest, ARepeatedTextMovesToTheFrontAndFiftyAreKept) {
    for (const char* text : {"a", "b", "a"}) {
        DictationHistory::record(text);
    }
    EXPECT_THAT(DictationHistory::snapshot(), ElementsAre("a", "b"));
    EXPECT_EQ(stored(), (std::vector<std::string>{"a", "b"}));
    // The repeated "a" changes only the order, yet it notifies too: three records, three
    // notifications, two entries.
    EXPECT_EQ(changes, 3);

    DictationHistory::clear();
    for (int i = 1; i <= 51; ++i) {
        DictationHistory::record("text " + std::to_string(i));
    }
    const auto items = DictationHistory::items();
    ASSERT_EQ(items.size(), 50u);
    EXPECT_EQ(items.front(), "text 51");
    // 51 records with room for 50 push out the oldest, "text 1", so the list ends with "text 2".
    EXPECT_EQ(items.back(), "text 2");
    EXPECT_EQ(stored()->size(), 50u);
}

TEST_F(DictationHistoryTest, WithTheSwitchOffNothingIsRecordedAndTheListStays) {
    EXPECT_TRUE(DictationHistory::isEnabled());
    DictationHistory::record("kept");
    DictationHistory::setEnabled(false);
    EXPECT_FALSE(DictationHistory::isEnabled());
    DictationHistory::record("lost");
    // Only "kept" has notified. Neither turning the switch off nor the ignored "lost" moves the
    // counter.
    EXPECT_EQ(changes, 1);
    DictationHistory::setEnabled(true);
    EXPECT_THAT(DictationHistory::snapshot(), ElementsAre("kept"));

    // A string under the switch's key, even one reading "no", does not count as off; the history
    // stays enabled.
    ASSERT_TRUE(defaults.set(DictationHistory::enabledKey, std::string("no")));
    EXPECT_TRUE(DictationHistory::isEnabled());
}

TEST_F(DictationHistoryTest, AStoredValueThatIsNoListLoadsEmptyAndIsKeptAsideBeforeTheNextSave) {
    ASSERT_TRUE(defaults.set(DictationHistory::key,
                             platform::Defaults::Dictionary{{"private words", std::int64_t{7}}}));
    EXPECT_TRUE(DictationHistory::items().empty());
    DictationHistory::record("new");
    // The second record proves that the copy is made once: by now the stored value is a proper
    // list, so no corrupt-2 file may appear.
    DictationHistory::record("newer");
    EXPECT_EQ(stored(), (std::vector<std::string>{"newer", "new"}));

    const std::filesystem::path folder = AppIdentity::supportDirectory();
    const auto copy = folder / "dictationHistory.corrupt-1.json";
    EXPECT_EQ(testing::readBack(copy).value_or(""), "{\"private words\":7}");
    // Mode 0600 lets only the owner read and write the copy, which holds the person's own words.
    EXPECT_EQ(testing::modeOf(copy), 0600u);
    EXPECT_FALSE(std::filesystem::exists(folder / "dictationHistory.corrupt-2.json"));
    const auto lines = logLinesStarting("settings: dictationHistory");
    ASSERT_EQ(lines.size(), 1u);
    // The log may tell that the value was damaged, but must not quote what was in it.
    EXPECT_THAT(lines[0], ::testing::Not(::testing::HasSubstr("private")));
}

TEST_F(DictationHistoryTest, AStoredListWithANumberKeepsItsTexts) {
    ASSERT_TRUE(defaults.set(DictationHistory::key,
                             platform::Defaults::Array{std::string("private words"), std::int64_t{7}}));
    // The number is dropped on loading and the text beside it survives. The next record therefore
    // writes back a list of texts only.
    EXPECT_THAT(DictationHistory::items(), ElementsAre("private words"));
    DictationHistory::record("new");
    EXPECT_EQ(stored(), (std::vector<std::string>{"new", "private words"}));
}

TEST_F(DictationHistoryTest, AfterClearingOneRecordLeavesOneStoredString) {
    DictationHistory::record("old");
    DictationHistory::clear();
    // Clearing removes the stored value altogether instead of leaving an empty list.
    EXPECT_FALSE(stored());
    DictationHistory::record("fresh");
    EXPECT_EQ(stored(), (std::vector<std::string>{"fresh"}));
}

TEST_F(DictationHistoryTest, OnlyTheNewestEntryMayBePastedAgain) {
    const std::string placeholder = std::string(DictationHistory::placeholderPrefix) + "тишина)";
    struct Case {
        std::vector<std::string> list;
        bool enabled;
        std::optional<std::string> expected;
    };
    // When the front entry is a placeholder, the silence mark or only white space, the result is
    // nullopt; the search does not go on to "старое". The last row comes back unchanged, with both
    // of its inner spaces.
    for (const auto& c : std::vector<Case>{
             {{"новое", "старое"}, true, "новое"},
             {{"новое"}, false, std::nullopt},
             {{}, true, std::nullopt},
             {{placeholder, "старое"}, true, std::nullopt},
             {{DictationHistory::silenceMark(), "старое"}, true, std::nullopt},
             {{" \n\t", "старое"}, true, std::nullopt},
             {{"·  x"}, true, "·  x"},
         }) {
        // The failure message asks for the front entry only when there is one, because front() on
        // an empty vector is undefined.
        EXPECT_EQ(DictationHistory::firstPasteable(c.list, c.enabled), c.expected)
            << (c.list.empty() ? "" : c.list.front());
    }
}

TEST_F(DictationHistoryTest, TheVocabularyIsTheDefaultTextUntilOneIsStored) {
    EXPECT_EQ(DictationSettings::customVocabulary(), DictationSettings::defaultCustomVocabulary);
    const std::vector<std::string> terms =
        WhisperRequest::splitTerms(DictationSettings::defaultCustomVocabulary);
    // The count is tied to the default text, so adding or removing a term there means changing it
    // here.
    EXPECT_EQ(terms.size(), 16u);
    for (const std::string& term : terms) {
        // A space or sentence punctuation inside a term would mean that the default text was split
        // in the wrong places.
        EXPECT_EQ(term.find_first_of(" .:;?!"), std::string::npos) << "a word or a name: " << term;
    }
    // An empty vocabulary is a stored choice: it is returned as it is and does not bring the
    // default text back.
    DictationSettings::setCustomVocabulary("");
    EXPECT_EQ(DictationSettings::customVocabulary(), "");
    DictationSettings::setCustomVocabulary("Kubernetes");
    EXPECT_EQ(DictationSettings::customVocabulary(), "Kubernetes");
}

} // namespace
} // namespace marlet
