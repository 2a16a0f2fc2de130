/*
 * Feeds small hand-made files to the layout loaders and checks both what they return and the log
 * lines they write. write() puts the files into a models folder under the test's home, and the log
 * runs on through a whole test, so expected lines stand in the order of the calls. Later tests go
 * one level up, where readModels() gathers what a folder holds and publishModels() installs it, or
 * where a LayoutSwitcher starts the loading itself. Its background work gets done in
 * clock.runUntilIdle(), so the results are checked after that call.
 */
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/NgramModel.hpp"
#include "layout/SpellData.hpp"
#include "layout/TypingContextProfile.hpp"
#include "layout/WordListFile.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

class LayoutModelLoadersTest : public testing::InstalledAppTest {
protected:
    // folder is declared further down but is already set here, since default member initializers
    // run before the constructor body.
    LayoutModelLoadersTest() { fs::create_directories(folder); }

    // Replaces a file of the same name, so a test can try several contents in turn. Binary mode
    // keeps line ends as given, and the temporary stream is closed before the path is returned, so
    // a reader finds the whole text.
    fs::path write(const std::string& name, std::string_view bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }

    fs::path folder = home() / "models";
};

TEST_F(LayoutModelLoadersTest, DamagedWordListsAreRefusedWithALineSayingWhy) {
    struct Case {
        std::string_view bytes;
        std::string why;
    };
    // In the last case E9 opens a three-byte UTF-8 sequence, but a tab follows where a
    // continuation byte has to stand.
    const Case cases[] = {
        {"привет\t5\r\nслово\t3\r\n", "it has carriage returns (CR LF line ends?)"},
        {"\xEF\xBB\xBFпривет\t5\n", "it starts with a byte-order mark"},
        {"caf\xE9\t5\n", "it is not UTF-8"},
    };
    for (const Case& c : cases) {
        write("ru_freq.tsv", c.bytes);
        EXPECT_EQ(TypingContextProfile::load({"ru"}, folder).size(), 0u) << c.why;
        EXPECT_FALSE(SpellData::readCorpus(folder / "ru_freq.tsv")) << c.why;
    }
    EXPECT_FALSE(SpellData::readTypos(folder / "ru_typos.tsv"));
    std::string missing = "missing (" + (folder / "ru_typos.tsv").string() + ")";
    // Two loaders read each damaged file, so its reason appears twice, first under "layout: " and
    // then under "layout/spell: ".
    EXPECT_THAT(logLines(), ElementsAre("layout: ru_freq.tsv not read: " + cases[0].why,
                                        "layout/spell: ru_freq.tsv not read: " + cases[0].why,
                                        "layout: ru_freq.tsv not read: " + cases[1].why,
                                        "layout/spell: ru_freq.tsv not read: " + cases[1].why,
                                        "layout: ru_freq.tsv not read: " + cases[2].why,
                                        "layout/spell: ru_freq.tsv not read: " + cases[2].why,
                                        "layout/spell: ru_typos.tsv not read: " + missing));
}

TEST_F(LayoutModelLoadersTest, FrequencyListsTakeOnlyAWordAndACountOfAtLeastOne) {
    // Seven rows are skipped: a count of 0, a negative one, "3x", " 4" with its space, a row of
    // three fields, a lone word and a number too large for 64 bits. "tabbed" is kept, because
    // empty fields between or around tabs are dropped and "+7" is a number. "the" occurs twice and
    // its later count, 60, replaces 500.
    write("en_freq.tsv", "the\t500\nzero\t0\nminus\t-3\nletters\t3x\nspace\t 4\n"
                         "three\t1\t2\nheader\n\ttabbed\t\t+7\t\nthe\t60\nbig\t99999999999999999999\n");
    auto loaded = TypingContextProfile::load({"en", "ru"}, folder);
    ASSERT_EQ(loaded.size(), 1u) << "ru has no file";
    EXPECT_THAT(loaded["en"], UnorderedElementsAre(Pair("the", 60), Pair("tabbed", 7)));
    // The empty line is not counted as skipped, so the log says 1 line. With no row left, the
    // language is absent from the result and has no empty table there.
    write("ru_freq.tsv", "zero\t0\n\n");
    EXPECT_THAT(TypingContextProfile::load({"ru"}, folder), IsEmpty());
    EXPECT_THAT(
        logLines(),
        ElementsAre("layout: en_freq.tsv: 7 lines skipped (not a word and a count of at least 1)",
                    "layout: ru_freq.tsv not read: missing (" + (folder / "ru_freq.tsv").string() + ")",
                    "layout: ru_freq.tsv: 1 line skipped (not a word and a count of at least 1)",
                    "layout: ru_freq.tsv has no entry"));
}

TEST_F(LayoutModelLoadersTest, TheSpellingCorpusKeepsEveryWordAndReportsTheOnesWithoutACount) {
    // Unlike the typing profile, the corpus keeps a word whose count is missing, unreadable or 0,
    // with frequency 0: "нет", "или" and "и" are the 3 lines reported. The row of tabs alone holds
    // no word and is passed over without being counted. The later "да" wins with 4.
    auto corpus = SpellData::readCorpus(write("ru_freq.tsv", "да\t3\nнет\nили\tx\nи\t0\nда\t4\n\t\t\n"));
    ASSERT_TRUE(corpus);
    EXPECT_THAT(*corpus, UnorderedElementsAre(Pair("да", 4), Pair("нет", 0), Pair("или", 0), Pair("и", 0)));
    // All four words enter the dictionary, even "ок" with no further columns, and none is
    // reported. Of these rows only "кот", with count 5 and two comma-separated names, is strong as
    // well.
    auto open = SpellData::readOpenDictionary(
        write("ru_open.tsv", "кот\t5\tdic,text\nпёс\t0\tdic\nок\nсом\t1\tab\n"));
    ASSERT_TRUE(open);
    EXPECT_THAT(open->words, UnorderedElementsAre("кот", "пёс", "ок", "сом"));
    EXPECT_THAT(open->strong, UnorderedElementsAre("кот"));
    // A third field does no harm, a row with one field is skipped and reported, and the later
    // correction of a repeated typo replaces the earlier one.
    auto typos = SpellData::readTypos(write("ru_typos.tsv", "сдесь\tздесь\tx\nодно\nсдесь\tтут\n"));
    ASSERT_TRUE(typos);
    EXPECT_THAT(*typos, UnorderedElementsAre(Pair("сдесь", "тут")));
    EXPECT_THAT(logLines(),
                ElementsAre("layout/spell: ru_freq.tsv: 3 lines read with frequency 0 (no count, 0 or "
                            "not a number)",
                            "layout/spell: ru_typos.tsv: 1 line skipped (no correct word)"));
}

TEST(WordListFileTest, NumbersAreDecimalIntegersWithAnOptionalSign) {
    for (auto [text, value] :
         {std::pair{"12", 12L}, {"+7", 7L}, {"-3", -3L}, {"9223372036854775807", INT64_MAX}}) {
        EXPECT_EQ(WordListFile::number(text), value) << text;
    }
    // Spaces are not trimmed, a sign needs a digit right after it, and the last number is one more
    // than INT64_MAX, so it is refused, not clamped.
    for (std::string_view text : {"", "+", "-", "+-1", "1.5", " 1", "1 ", "3x", "9223372036854775808"}) {
        EXPECT_FALSE(WordListFile::number(text)) << text;
    }
}

// Each "logprob" key is the two characters before, and its object lists the characters that may
// follow. Some entries are there to be ignored: the second character of "boundary", the empty key
// with -9 and the values "no". "aa" is a known context that lists nothing.
const char* const tinyModel = R"({
  "order": 3, "boundary": "^x", "alphabet": "abя",
  "logprob": {"^^": {"a": -1, "b": -2, "": -9, "c": "no"}, "^a": {"^": -0.5}, "a^": {"^": 0},
              "^b": {"^": -4}, "b^": {"^": 0}, "aa": {}},
  "unseen_logprob": {"^a": -3, "b^": -7, "zz": "no"},
  "default_unseen_logprob": -6
})";

TEST_F(LayoutModelLoadersTest, AModelScoresTheMeanOfItsWindows) {
    auto model = NgramModel::load(write("en.json", tinyModel));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->boundary, "^");
    // A look-up tries three places in turn: the character's own value in the context, then the
    // context's unseen value, then the default of -6. "^a" lists only "^", so "b" after it gives
    // -3.
    EXPECT_EQ(model->value("^^", "b"), -2);
    // "^^" has no unseen value: a skipped key reads as the default.
    EXPECT_EQ(model->value("^^", ""), -6) << "an empty key is skipped";
    EXPECT_EQ(model->value("^^", "c"), -6) << "a non-number is skipped";
    EXPECT_EQ(model->value("^a", "b"), -3) << "a character the context does not list";
    EXPECT_EQ(model->value("^a", "z"), -3) << "a character no context lists";
    EXPECT_EQ(model->value("aa", "a"), -6) << "a context that lists nothing, with no unseen value";
    // "zz" does stand in "unseen_logprob", but with a string, which is not taken as a value.
    EXPECT_EQ(model->value("zz", "a"), -6) << "an unlisted context";
    // "a": (^^)a -1, (^a)^ -0.5, (a^)^ 0.
    EXPECT_DOUBLE_EQ(*model->score("a"), -0.5);
    // A word of n characters has n + 2 windows, because the boundary stands twice before it and
    // twice after it: "a" has 3, with the sum -1.5 and the mean -0.5.
    EXPECT_DOUBLE_EQ(*model->score("A"), -0.5) << "lower-cased first";
    EXPECT_DOUBLE_EQ(*model->score("(a)."), -0.5) << "edges outside the alphabet are trimmed";
    // "ab": (^^)a -1, (^a)b unseen of "^a" -3, (ab)^ unlisted context -6, (b^)^ 0.
    EXPECT_DOUBLE_EQ(*model->score("ab"), -10.0 / 4);
    // "a'a": (^^)a -1, (^a)" " -3, (a )a -6, ( a)^ -6, (a^)^ 0.
    EXPECT_DOUBLE_EQ(*model->score("a'a"), -16.0 / 5) << "an inner sign is a space inside the word";
    EXPECT_FALSE(model->score("123 !"));
    EXPECT_FALSE(model->score(""));
}

TEST_F(LayoutModelLoadersTest, UnusableModelsAreRefusedWithALineSayingWhy) {
    struct Case {
        std::string json;
        std::string why;
    };
    // Every text is sound up to the field its reason names, so the line reports the first thing
    // that fails even where later fields are absent too. The last text has all the fields in the
    // right form and is refused for the value of "order" alone.
    const Case cases[] = {
        {"[1]", "not a JSON object"},
        {"{\"order\": 3.5}", "\"order\" is missing or not a whole number"},
        {R"({"order": 3, "boundary": ""})", "\"boundary\" is missing or not a character"},
        {R"({"order": 3, "boundary": "^", "alphabet": "a", "logprob": {"^^": 1}})",
         "\"logprob\" is missing or not an object of objects"},
        {R"({"order": 3, "boundary": "^", "alphabet": "a", "logprob": {}, "unseen_logprob": {}})",
         "\"default_unseen_logprob\" is missing or not a number"},
        {R"({"order": 2, "boundary": "^", "alphabet": "a", "logprob": {}, "unseen_logprob": {},
             "default_unseen_logprob": -1})",
         "order 2 (only 3 is scored)"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_FALSE(NgramModel::load(write("ru.json", c.json))) << c.why;
        expected.push_back("layout: model ru.json not loaded: " + c.why);
    }
    EXPECT_FALSE(NgramModel::load(folder / "en.json"));
    expected.push_back("layout: model en.json not loaded: missing (" + (folder / "en.json").string() + ")");
    EXPECT_THAT(logLines(), ::testing::ElementsAreArray(expected));
}

TEST_F(LayoutModelLoadersTest, TheCalibratedThresholdFallsBackToHalf) {
    write("threshold.json", R"({"threshold": 0.25})");
    EXPECT_EQ(NgramModel::calibratedThreshold(folder), 0.25);
    // A number in quotes is not converted. The reading before it logged nothing, so the single
    // line expected below belongs to this one.
    write("threshold.json", R"({"threshold": "0.25"})");
    EXPECT_EQ(NgramModel::calibratedThreshold(folder), 0.5);
    EXPECT_THAT(logLines(), ElementsAre("layout: threshold.json unusable, calibrated threshold 0.5"));
}

// What a models folder holds decides which languages load: a missing or malformed model loads
// nothing for its language, and the "layout: models" line says what is in.
TEST_F(LayoutModelLoadersTest, AFolderLoadsTheLanguagesWhoseModelsReadAndSaysSo) {
    const fs::path shipped = fs::path(MARLET_SOURCE_DIR) / "layout" / "models";
    struct Case {
        std::string_view name;
        std::vector<std::pair<std::string, std::optional<std::string>>> files; // none: the shipped one
        std::vector<std::string> languages;
        bool beginnings;
    };
    const Case cases[] = {
        {"English alone", {{"en.json", {}}, {"en_freq.tsv", {}}}, {"en"}, true},
        {"both", {{"en.json", {}}, {"ru.json", {}}, {"en_freq.tsv", {}}}, {"en", "ru"}, true},
        {"a malformed Russian model", {{"en.json", {}}, {"ru.json", "{"}, {"en_freq.tsv", {}}}, {"en"}, true},
        {"an empty English frequency list", {{"en.json", {}}, {"en_freq.tsv", ""}}, {"en"}, false},
        {"nothing", {}, {}, false},
    };
    for (const Case& c : cases) {
        // Without this, the ru.json of one case would still be there in the next and load a
        // language that case does not expect.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : c.files) {
            // This asks whether contents are given, not whether they are non-empty: "" writes an
            // empty file, while {} copies the shipped one.
            if (bytes) {
                write(name, *bytes);
            } else {
                fs::copy_file(shipped / name, folder / name);
            }
        }
        // Made anew for each case, because an object installs only the first models published to
        // it.
        LayoutWordData words{folder, {}};
        words.publishModels(LayoutWordData::readModels(folder, false, {}), false);
        std::vector<std::string> languages;
        for (const auto& [language, model] : words.models()) {
            languages.push_back(language);
        }
        EXPECT_EQ(languages, c.languages) << c.name;
        EXPECT_EQ(words.loaded(), !c.languages.empty()) << c.name;
        // The beginnings depend on the English word counts and not on the model: with an empty
        // en_freq.tsv English still loads, but without them.
        EXPECT_EQ(words.contents().englishWordBeginnings.has_value(), c.beginnings) << c.name;
        const std::vector<std::string> lines = logLinesStarting("layout: models ");
        ASSERT_FALSE(lines.empty()) << c.name;
        // The log still holds the lines of the earlier cases, so only the last one speaks for this
        // case.
        EXPECT_TRUE(lines.back().ends_with(c.languages.empty() ? " loaded=false" : " loaded=true"))
            << c.name << ": " << lines.back();
        std::string listed = "[";
        for (const std::string& language : c.languages) {
            // A size above 1 means that a name already follows the bracket, so a comma is needed:
            // two languages give ["en", "ru"], and none gives [].
            listed += (listed.size() > 1 ? ", \"" : "\"") + language + "\"";
        }
        EXPECT_TRUE(lines.back().starts_with("layout: models " + listed + "] "))
            << c.name << ": " << lines.back();
    }
}

TEST_F(LayoutModelLoadersTest, OnlyTheFirstPublishOfModelsIsInstalled) {
    const fs::path shipped = fs::path(MARLET_SOURCE_DIR) / "layout" / "models";
    LayoutWordData words{folder, {}};
    fs::copy_file(shipped / "en.json", folder / "en.json");
    words.publishModels(LayoutWordData::readModels(folder, false, {}), false);
    fs::copy_file(shipped / "ru.json", folder / "ru.json");
    // This read finds both models, yet publishing it neither adds Russian nor writes a second
    // line.
    words.publishModels(LayoutWordData::readModels(folder, false, {}), false);
    EXPECT_EQ(words.models().size(), 1u);
    EXPECT_EQ(logLinesStarting("layout: models ").size(), 1u);
}

// A background read that brings only the spelling data, after the models were in, leaves the word
// being typed alone: only the first publish of the models forgets the keys that passed unseen.
TEST_F(LayoutModelLoadersTest, ALaterPublishLeavesTheWordBeingTyped) {
    LayoutSwitcher switcher;
    switcher.words().setModelsDir(fs::path(MARLET_SOURCE_DIR) / "layout" / "models");
    switcher.words().loadModelsIfNeeded();
    ASSERT_TRUE(switcher.words().loaded());
    ASSERT_FALSE(switcher.words().spellLoaded());
    // Set only after the models are in, since their first publish would have cleared it.
    switcher.typing().setBuf("wor");
    switcher.typing().setBufStart(LayoutSwitcher::BufStart::clean);
    switcher.words().startModelLoad();
    clock.runUntilIdle();
    // Asserted before the buffer is looked at: if nothing had been published, an unchanged "wor"
    // would prove nothing.
    ASSERT_EQ(switcher.words().layerPublishCount(), 1);
    EXPECT_EQ(switcher.typing().buf(), "wor");
    EXPECT_EQ(switcher.typing().bufStart(), LayoutSwitcher::BufStart::clean);
}

// The launch reads the spelling data and has the spelling service load its dictionaries off the main
// thread, whether the switcher is on or off: a word added in Settings asks them. The models are read
// only for a switcher that is on.
TEST_F(LayoutModelLoadersTest, TheLaunchReadsTheSpellingDataOffTheMainThreadWhetherTheSwitcherIsOnOrOff) {
    // Off first: the desktop's spelling service, once started, runs on for the case after.
    for (const bool on : {false, true}) {
        (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, on);
        // Created after the setting is stored, and anew in each pass, so that data loaded with the
        // switcher off cannot count for the pass with it on.
        LayoutSwitcher switcher;
        switcher.words().setModelsDir(fs::path(MARLET_SOURCE_DIR) / "layout" / "models");
        switcher.start();
        // Has to come before runUntilIdle(): at this point only a read made inside start() itself
        // could have loaded the data.
        EXPECT_FALSE(switcher.words().spellLoaded()) << on << ": read on the main thread";
        clock.runUntilIdle();
        EXPECT_TRUE(switcher.words().spellLoaded()) << on;
        EXPECT_EQ(switcher.words().loaded(), on) << on;
        EXPECT_TRUE(desktop.spellChecker().serviceProcess()) << on << ": the dictionaries are loading";
    }
}

} // namespace
} // namespace marlet
