/*
 * Runs the program's own loaders over the word lists and n-gram models in layout/models and checks
 * their form, their size and a few known entries. read() and rows() give the raw rows, so a list
 * can be checked line by line as well as through the loader that uses it. Several tests end by
 * checking that no log file appeared, since the loaders report there what they skip or fall back
 * on. That log goes to a temporary home folder, while the data come from the source tree.
 */
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/NgramModel.hpp"
#include "layout/SpellData.hpp"
#include "layout/TypingContextProfile.hpp"
#include "layout/WordListFile.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Text;

// The files layout/models ships, as tools/layout-models/build-layout-models writes them.
class LayoutModelFilesTest : public testing::TempHomeTest {
protected:
    // The fields are views, not copies, so callers keep the file in a local that lives at least as
    // long as the rows.
    static std::vector<std::vector<std::string_view>> rows(const WordListFile& file) {
        std::vector<std::vector<std::string_view>> rows;
        for (std::string_view line : file.lines()) {
            rows.push_back(WordListFile::fields(line));
        }
        return rows;
    }

    // Besides opening the list, this holds it to one newline per line, the last line included.
    // lines() leaves empty lines out, so a single one makes the two counts differ.
    WordListFile read(const std::string& name) const {
        auto file = WordListFile::read(models / name, "layout: ");
        EXPECT_TRUE(file) << name;
        EXPECT_TRUE(file->text().ends_with('\n')) << name;
        EXPECT_EQ(static_cast<std::ptrdiff_t>(file->lines().size()), std::ranges::count(file->text(), '\n'))
            << name << ": an empty line";
        return std::move(*file);
    }

    // Looks for the file itself, not at its size: one message from a loader is enough to make this
    // false.
    bool logIsEmpty() const { return !fs::exists(home.path() / "Library/Logs/Marlet/marlet.log"); }

    const fs::path models = fs::path(MARLET_SOURCE_DIR) / "layout/models";
    testing::FixtureBundle bundle{home.path() / "Applications"}; // the log goes to the home folder
};

TEST_F(LayoutModelFilesTest, TheFolderHoldsTheNineFilesItShips) {
    for (std::string_view name :
         {"threshold.json", "en.json", "ru.json", "en_freq.tsv", "ru_freq.tsv", "ru_open.tsv", "ru_typos.tsv",
          "uk_freq.tsv", "el_freq.tsv", "ar_freq.tsv", "ru_forms.fst"}) {
        EXPECT_TRUE(fs::is_regular_file(models / name)) << name;
    }
    double threshold = NgramModel::calibratedThreshold(models);
    EXPECT_GE(threshold, 0.0);
    // The bound is strict because 0.5 is what calibratedThreshold() falls back to when
    // threshold.json is unusable; a smaller value must have come from the file.
    EXPECT_LT(threshold, 0.5);
    EXPECT_TRUE(logIsEmpty());
}

TEST_F(LayoutModelFilesTest, TheModelsLoadAndTellTheLayoutsApart) {
    auto en = NgramModel::load(models / "en.json");
    auto ru = NgramModel::load(models / "ru.json");
    ASSERT_TRUE(en && ru);
    EXPECT_EQ(en->alphabet.size(), 26u);
    EXPECT_EQ(ru->alphabet.size(), 33u);
    // A word typed on the wrong layout: the reading wins by more than the context gate.
    struct Pair {
        std::string_view english;
        std::string_view russian;
    };
    // Scores are mean log-probabilities, at most 0, so the better reading is the one nearer to 0.
    // In "cgfcb,j" the comma is the key that types "б"; inside a word the English model scores it
    // as a space and does not drop it.
    for (auto [english, russian] : {Pair{"ghbdtn", "привет"}, {"cgfcb,j", "спасибо"}, {"vjkjrj", "молоко"}}) {
        EXPECT_GT(*ru->score(russian) - *en->score(english), 0.3) << russian;
    }
    for (auto [english, russian] : {Pair{"hello", "руддщ"}, {"window", "цштвщц"}, {"keyboard", "лунищфкв"}}) {
        EXPECT_GT(*en->score(english) - *ru->score(russian), 0.3) << english;
        EXPECT_GT(*en->score(english), -1.5) << english << " is protected by the floor";
        EXPECT_LT(*ru->score(russian), -1.5) << russian;
    }
    for (const NgramModel* model : {&*en, &*ru}) {
        EXPECT_EQ(model->cells.size(), model->rows.size() * model->columns.size());
        // A log-probability above 0 would mean a probability above 1. NaN fails here too, since
        // comparing it gives false.
        EXPECT_TRUE(std::ranges::all_of(model->cells, [](double value) { return value <= 0.0; }));
        EXPECT_TRUE(std::ranges::all_of(model->rowUnseen, [](double value) { return value <= 0.0; }));
    }
    EXPECT_TRUE(logIsEmpty());
}

TEST_F(LayoutModelFilesTest, FrequencyListsAreLowerCaseWordsWithCountsMostFrequentFirst) {
    for (std::string language : {"en", "ru", "uk", "el", "ar"}) {
        std::string name = language + "_freq.tsv";
        WordListFile file = read(name);
        std::vector<std::vector<std::string_view>> lines = rows(file);
        std::int64_t previous = INT64_MAX;
        std::string_view previousWord;
        for (const auto& fields : lines) {
            ASSERT_EQ(fields.size(), 2u) << name << ": " << fields[0];
            std::int64_t count = WordListFile::number(fields[1]).value_or(0);
            ASSERT_GE(count, 1) << name << ": " << fields[0];
            // A capital letter fails, and so does a letter spelled with a separate combining mark:
            // "и" followed by U+0306 becomes the single "й" and no longer equals the row.
            ASSERT_EQ(Text::nfc(Text::lowercased(fields[0])), fields[0]) << name;
            // Rows of equal count must rise by the bytes of the word: "b 7", "a 5", "c 5" passes,
            // while "c 5" before "a 5" fails, as does the same row twice.
            ASSERT_TRUE(count < previous || (count == previous && previousWord < fields[0]))
                << name << fields[0];
            previous = count;
            previousWord = fields[0];
        }
        if (language == "en" || language == "ru") {
            // The loaded table is keyed by word, so equal sizes show that each row was taken and
            // that no word occurs twice.
            EXPECT_EQ(TypingContextProfile::load({language}, models)[language].size(), lines.size()) << name;
        }
    }
    EXPECT_TRUE(logIsEmpty()) << "no line was skipped";
}

TEST_F(LayoutModelFilesTest, CommonShortPackWordsPassThePackFloors) {
    auto counts = [&](const std::string& name) {
        std::map<std::string, std::int64_t, std::less<>> counts;
        WordListFile file = read(name);
        for (const auto& fields : rows(file)) {
            counts.emplace(fields[0], *WordListFile::number(fields[1]));
        }
        return counts;
    };
    auto uk = counts("uk_freq.tsv");
    auto el = counts("el_freq.tsv");
    auto ar = counts("ar_freq.tsv");
    for (const char* word : {"на", "що", "не", "до"}) {
        // operator[] gives 0 for a word the list lacks, so the check fails with the word's name
        // where at() would throw.
        EXPECT_GE(uk[word], 200) << word;
    }
    for (const char* word : {"το", "να", "με"}) {
        EXPECT_GE(el[word], 200) << word;
    }
    EXPECT_GE(el["και"], 50);
    for (const char* word : {"في", "من", "على"}) {
        EXPECT_GE(ar[word], 200) << word;
    }
    EXPECT_TRUE(uk.contains("м'ясо") || uk.contains("пам'ять"))
        << "apostrophes as in the pack's look-up keys";
}

TEST_F(LayoutModelFilesTest, TheSpellingDataAreSortedAndHaveAStrongSubset) {
    auto corpus = SpellData::readCorpus(models / "ru_freq.tsv");
    auto open = SpellData::readOpenDictionary(models / "ru_open.tsv");
    auto typos = SpellData::readTypos(models / "ru_typos.tsv");
    ASSERT_TRUE(corpus && open && typos);
    EXPECT_GT(corpus->size(), 40'000u);
    EXPECT_GT(open->words.size(), 150'000u);
    EXPECT_GT(open->strong.size(), 10'000u);
    EXPECT_TRUE(open->strong.contains("привет"));
    EXPECT_EQ(typos->at("сдесь"), "здесь");
    for (std::string name : {"ru_open.tsv", "ru_typos.tsv"}) {
        WordListFile file = read(name);
        std::vector<std::vector<std::string_view>> lines = rows(file);
        // Only the first field is compared, and equal neighbours count as sorted.
        EXPECT_TRUE(std::ranges::is_sorted(lines, std::less<>(), [](const auto& fields) {
            return fields[0];
        })) << name;
        for (const auto& fields : lines) {
            ASSERT_EQ(fields.size(), name == "ru_open.tsv" ? 3u : 2u) << name << ": " << fields[0];
        }
    }
    EXPECT_TRUE(logIsEmpty());
}

// The readers give back the room their reading left: each table is as small as a copy of it made
// as small as it goes.
TEST_F(LayoutModelFilesTest, TheWordTablesKeepNoSpareRoom) {
    // Only the copy is shrunk. Equal byte counts then mean that the table had no room left to give
    // back when its reader returned it.
    auto tight = [](const auto& table) {
        auto copy = table;
        copy.shrinkToFit();
        return copy.byteCount() == table.byteCount();
    };
    auto corpus = SpellData::readCorpus(models / "ru_freq.tsv");
    auto open = SpellData::readOpenDictionary(models / "ru_open.tsv");
    ASSERT_TRUE(corpus && open);
    EXPECT_TRUE(tight(*corpus));
    EXPECT_TRUE(tight(open->words));
    EXPECT_TRUE(tight(open->strong));
    auto counts = TypingContextProfile::load({"en", "ru"}, models);
    ASSERT_EQ(counts.size(), 2u);
    for (const auto& [language, table] : counts) {
        EXPECT_TRUE(tight(table)) << language;
    }
    auto prefixes = LayoutWordData::buildLivePrefixes(*corpus);
    ASSERT_FALSE(prefixes.empty());
    for (const auto& [length, beginnings] : prefixes) {
        EXPECT_TRUE(tight(beginnings)) << length;
    }
    EXPECT_TRUE(tight(*LayoutLanguagePacks::loadLexicon("uk", models)));
    EXPECT_TRUE(tight(*LayoutLanguagePacks::lexiconPrefixes("uk", models)));

    std::optional<WordBeginnings> english = LayoutWordData::buildEnglishWordBeginnings(&counts.at("en"));
    ASSERT_TRUE(english);
    std::size_t bytes = 0;
    for (const auto& [word, count] : counts.at("en")) {
        bytes += word.size();
    }
    for (const std::string& contraction : LayoutRules::englishContractions()) {
        bytes += contraction.size();
    }
    // Allows the bytes of the words plus one 32-bit number per word and one more: two words of 3
    // and 6 bytes may take 9 + 3 * 4 = 21 bytes. It is an upper bound because a contraction that
    // the frequency list holds too is summed twice.
    EXPECT_LE(english->byteCount(), bytes + (english->wordCount() + 1) * sizeof(std::uint32_t));
}

} // namespace
} // namespace marlet
