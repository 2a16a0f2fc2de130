/*
 * Checks how a Pack is opened from a folder and how it decides whether to keep or replace a word.
 * The fixture writes small data files into its folder, opens them and hands back the pack. Tests
 * then judge misspellings and compare the chosen word or the exact Russian reason, so rewording a
 * reason in the library breaks them. The last test writes the files itself to check errors and
 * optional parts.
 */
#include "wordforms/Pack.hpp"

#include "wordforms/tests/FstFiles.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet::fst::correct {
namespace {

// With minLen 0 no word is too short, and farMinLen 100 keeps the two-edit search off for these
// short words, leaving margin and cost to decide.
constexpr JudgeLimits anyLength{.minLen = 0, .farMinLen = 100, .minMargin = 0.5f, .maxCost = 10.0f};

// ownWords and the channel work on encoded words, not UTF-8, so tests convert through here. The
// result is unwrapped unchecked: pass only words that encode.
std::string key(std::string_view word) {
    return enc::encode(word).value();
}

class PackTest : public ::testing::Test {
protected:
    // Repeated calls within a test share one folder. A freq.fst written earlier stays there, so a
    // pack meant to have no frequencies must be opened before one that has them.
    Pack open(const std::vector<std::string>& forms, const std::map<std::string, std::uint64_t>& freq = {}) {
        folder.write("alphabet.txt", enc::Alphabet().toText());
        folder.write("forms.fst", testing::buildWordSet(forms));
        if (!freq.empty()) {
            std::map<std::string, std::uint64_t> keys;
            for (const auto& [word, value] : freq) {
                keys.emplace(key(word), value);
            }
            folder.write("freq.fst", testing::buildKeys(Kind::map, keys));
        }
        auto pack = Pack::open(folder.path());
        EXPECT_TRUE(pack) << pack.error();
        return std::move(*pack);
    }

    testing::TempFolder folder;
};

// Flattens both outcomes into one string, so a single comparison covers a kept word's reason and a
// replacement such as "fix кот".
std::string reasonOf(const Judgement& judgement) {
    auto* keep = std::get_if<Keep>(&judgement);
    return keep ? keep->reason : "fix " + std::get<Fix>(judgement).word;
}

// A margin of 100 and a cost of 0 would stop a scored candidate; the ё spelling passes because it
// bypasses both limits.
TEST_F(PackTest, TheOneYoVariantIsAFixWithoutScoring) {
    Pack pack = open({"ещё", "еда"});
    Judgement judgement = pack.judge("еще", {.minLen = 3, .farMinLen = 100, .minMargin = 100, .maxCost = 0});
    ASSERT_TRUE(std::holds_alternative<Fix>(judgement)) << reasonOf(judgement);
    const Fix& fix = std::get<Fix>(judgement);
    EXPECT_EQ(fix.word, "ещё");
    EXPECT_TRUE(std::isinf(fix.margin));
    EXPECT_EQ(fix.cost, 0.0f);
    EXPECT_FALSE(fix.scored);
}

TEST_F(PackTest, KeepsWithTheReasonOfTheFirstRuleThatHolds) {
    Pack pack = open({"кот", "кит", "дома", "домы", "москва"}, {{"кит", 1}});
    pack.ownWords.insert(key("кок"));
    JudgeLimits fourUp = anyLength;
    fourUp.minLen = 4;
    // Each row gets past the rules above it. "кок" is one letter from "кот" yet stops at the
    // user's words; "домо" differs from "дома" and "домы" only in its last letter. In the last row
    // minMargin -100 disarms the margin rule, leaving cost to exceed 3.0.
    const std::tuple<std::string, JudgeLimits, std::string> cases[] = {
        {"", anyLength, "чужой алфавит"},
        {"cat", anyLength, "чужой алфавит"},
        {"кок", anyLength, "своё слово пользователя"},
        {"КОТ", anyLength, "слово известно языку"},
        {"кто", fourUp, "слово слишком короткое"},
        {"ыыыыы", anyLength, "похожих слов нет"},
        {"домо", anyLength, "кандидаты отпали: своя лексика или разница в окончании"},
        {"кут", {.minLen = 0, .farMinLen = 100, .minMargin = -100, .maxCost = 3.0f}, "канал слишком дорог"},
    };
    for (const auto& [word, limits, reason] : cases) {
        EXPECT_EQ(reasonOf(pack.judge(word, limits)), reason) << word;
    }
}

TEST_F(PackTest, FrequencyDecidesBetweenNeighboursAndTheMarginGuards) {
    Pack flat = open({"кот", "кит"});
    EXPECT_EQ(reasonOf(flat.judge("кут", anyLength)), "два кандидата рядом");

    // Lower values win, counted in thousandths: 5000 against 1000 gives (5000 - 1000) / 1000 =
    // 4.0, as both candidates are one vowel away.
    Pack weighted = open({"кот", "кит"}, {{"кот", 5000}, {"кит", 1000}});
    Judgement judgement = weighted.judge("кут", anyLength);
    ASSERT_TRUE(std::holds_alternative<Fix>(judgement)) << reasonOf(judgement);
    EXPECT_EQ(std::get<Fix>(judgement).word, "кит");
    EXPECT_FLOAT_EQ(std::get<Fix>(judgement).margin, 4.0f);
    EXPECT_FLOAT_EQ(std::get<Fix>(judgement).cost, 3.02f);
    EXPECT_TRUE(std::get<Fix>(judgement).scored);

    weighted.ownWords.insert(key("кит"));
    EXPECT_EQ(reasonOf(weighted.judge("кут", anyLength)), "fix кот") << "the user's own word is no candidate";
}

// With no runner-up the margin is infinite. "кок" and "кот" differ only in the last letter, which
// ruled out candidates for the four-letter "домо".
TEST_F(PackTest, ALoneShortCandidateIsScoredWithInfiniteMargin) {
    Pack pack = open({"кот"});
    Judgement judgement = pack.judge("кок", anyLength);
    ASSERT_TRUE(std::holds_alternative<Fix>(judgement)) << reasonOf(judgement);
    EXPECT_TRUE(std::isinf(std::get<Fix>(judgement).margin));
    EXPECT_TRUE(std::get<Fix>(judgement).scored) << "three letters: an ending difference still counts";
}

// "малако" needs two substitutions. Its length counts as 6 letters, not 12 UTF-8 bytes, and the
// limit is inclusive: 6 searches, 7 does not.
TEST_F(PackTest, TwoEditsAreSearchedOnlyForLongWordsWithoutCloserOnes) {
    Pack pack = open({"молоко"});
    JudgeLimits limits = anyLength;
    limits.farMinLen = 6;
    EXPECT_EQ(reasonOf(pack.judge("малако", limits)), "fix молоко");
    limits.farMinLen = 7;
    EXPECT_EQ(reasonOf(pack.judge("малако", limits)), "похожих слов нет");
}

// Case is examined before alphabet and dictionary: "iPhone" is not reported as foreign, nor
// "ПРИВЕТ" as known. The flag matters for a lone leading capital, which means a name only when it
// is false.
TEST_F(PackTest, CasedJudgingLeavesAbbreviationsAndNamesAlone) {
    Pack pack = open({"москва", "привет"});
    EXPECT_EQ(reasonOf(pack.judgeCased("iPhone", true, anyLength)), "аббревиатура");
    EXPECT_EQ(reasonOf(pack.judgeCased("пРивет", true, anyLength)), "аббревиатура");
    EXPECT_EQ(reasonOf(pack.judgeCased("ПРИВЕТ", false, anyLength)), "аббревиатура");
    EXPECT_EQ(reasonOf(pack.judgeCased("Москва", false, anyLength)), "имя собственное");
    EXPECT_EQ(reasonOf(pack.judgeCased("Москва", true, anyLength)), "слово известно языку");
    EXPECT_EQ(reasonOf(pack.judgeCased("Привет", true, anyLength)),
              reasonOf(pack.judge("привет", anyLength)));
}

TEST_F(PackTest, OpeningReportsTheFirstMissingOrBrokenPart) {
    // Reopens the folder on every call, so each check sees the files written just before it.
    auto error = [&] { return Pack::open(folder.path()).error(); };
    EXPECT_TRUE(error().starts_with("нет alphabet.txt: ")) << error();
    folder.write("alphabet.txt", "\n\n");
    EXPECT_EQ(error(), "алфавит пуст или не влезает в байт");
    folder.write("alphabet.txt", enc::Alphabet().toText());
    EXPECT_TRUE(error().starts_with("нет forms.fst: ")) << error();
    folder.write("forms.fst", "not an automaton at all, just some words of text\n");
    EXPECT_EQ(error(), "not an automaton file");

    // From here the required files are valid. The custom 0.5 substitution price shows up as 0.52,
    // and fold is indexed by letter code minus 33.
    folder.write("forms.fst", testing::buildWordSet({"кот"}));
    folder.write("channel.tsv", "sub о и 0.5\n");
    folder.write("freq.fst", "broken");
    auto pack = Pack::open(folder.path());
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_FALSE(pack->freq) << "a broken frequency file is left out silently";
    EXPECT_FLOAT_EQ(pack->channel.cost(key("кот"), key("кит")), 0.52f);
    EXPECT_EQ(pack->fold[*pack->alphabet.code(U'ё') - 33], *pack->alphabet.code(U'е'));
    EXPECT_EQ(pack->fold[*pack->alphabet.code(U'я') - 33], *pack->alphabet.code(U'я'));
}

} // namespace
} // namespace marlet::fst::correct
