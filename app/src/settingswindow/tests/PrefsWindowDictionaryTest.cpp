/*
 * Checks how the three word lists edited in Settings are saved: a test sets the model's text,
 * calls the controller's save and reads back the store, the field and the log. The personal
 * dictionary is split and cleaned, the vocabulary is trimmed, and the replacement rules are stored
 * as typed. A stored value of the wrong kind is put aside, with a log line, before a save
 * overwrites it.
 */
#include "common/DictationSettings.hpp"
#include "dictation/TextReplacements.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "tests/support/AppLog.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class PrefsWindowDictionaryTest : public testing::PrefsWindowTest {
protected:
    PrefsState& model() { return controller->state(); }
    static platform::Defaults& defaults() { return platform::Defaults::standard(); }
    // The log grows through the whole test, so callers compare this count with an earlier one or
    // with a known total.
    static long keptLines(std::string_view key) {
        return static_cast<long>(
            testing::AppLog::linesStarting("settings: " + std::string(key) + " could not be read; kept as ")
                .size());
    }
};

TEST_F(PrefsWindowDictionaryTest, ThePersonalDictionaryKeepsItsValidWordsOnceAndShowsThem) {
    // Commas and line breaks both separate words. The second alpha and the empty piece between the
    // two commas drop out, which leaves three words, and the field is rewritten from them.
    model().myWordsText.set("alpha, Beta\nalpha,, gamma");
    controller->savePersonalDictionary();
    EXPECT_THAT(PersonalDictionary::entries(), ElementsAre("alpha", "Beta", "gamma"));
    EXPECT_EQ(model().myWordsText.get(), "alpha, Beta, gamma");
    EXPECT_EQ(testing::AppLog::linesStarting("personal dictionary: ").back(),
              "personal dictionary: saved from Settings, 3 words");
}

TEST_F(PrefsWindowDictionaryTest, TheVocabularyIsStoredTrimmedAndCountedAndTheRulesAsWritten) {
    model().vocabText.set(" \n\t ");
    controller->saveVocabulary();
    EXPECT_EQ(DictationSettings::customVocabulary(), "");
    EXPECT_EQ(testing::AppLog::count("dictionary saved (0 chars)"), 1);
    model().vocabText.set("  Marlet, Кириллица\n");
    controller->saveVocabulary();
    EXPECT_EQ(DictationSettings::customVocabulary(), "Marlet, Кириллица");
    // Characters are counted, not bytes: 6 for Marlet, 2 for the comma and the space, 9 for the
    // Cyrillic word, 17 in all.
    EXPECT_EQ(testing::AppLog::count("dictionary saved (17 chars)"), 1);
    EXPECT_EQ(model().vocabText.get(), "  Marlet, Кириллица\n") << "the field keeps what was typed";

    model().replacementsText.set("gpt -> GPT\n");
    controller->saveReplacements();
    EXPECT_EQ(TextReplacements::storedText(), "gpt -> GPT\n");
}

TEST_F(PrefsWindowDictionaryTest, AStoredListOfAnotherKindIsKeptAsideBeforeTheFirstSave) {
    struct Case {
        std::string_view key;
        platform::Defaults::Value stored;
        void (PrefsWindow::*save)();
    };
    // The values are wrong in different ways: a number for a list, a list with a number among its
    // words, a list where text belongs, and a flag where text belongs.
    const Case cases[] = {
        {PersonalDictionary::key, std::int64_t{7}, &PrefsWindow::savePersonalDictionary},
        {PersonalDictionary::key, platform::Defaults::Array{"alpha", std::int64_t{2}},
         &PrefsWindow::savePersonalDictionary},
        {DictationSettings::customVocabularyKey, platform::Defaults::Array{"ChatGPT"},
         &PrefsWindow::saveVocabulary},
        {TextReplacements::key, true, &PrefsWindow::saveReplacements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        ASSERT_TRUE(defaults().set(c.key, c.stored));
        const long before = keptLines(c.key);
        (controller.get()->*c.save)();
        // The first save finds the unreadable value and logs it once; the second finds what the
        // first wrote and logs nothing.
        EXPECT_EQ(keptLines(c.key), before + 1);
        (controller.get()->*c.save)();
        EXPECT_EQ(keptLines(c.key), before + 1) << "what the save wrote reads again";
    }
    model().myWordsText.set("alpha");
    controller->savePersonalDictionary();
    // The two come from the two dictionary cases in the loop above; this last save adds none.
    EXPECT_EQ(keptLines(PersonalDictionary::key), 2) << "a readable list is not kept";
}

} // namespace
} // namespace marlet
