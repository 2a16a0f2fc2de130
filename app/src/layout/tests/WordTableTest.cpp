/*
 * Tests the word containers: WordKeys numbers words in the order they arrive, WordSet holds words
 * alone, and WordTable gives each word a value. The words come from a counter that spells numbers
 * in a small alphabet, or from hand-picked lists of edge cases. The tests insert them and check
 * lookups, iteration and, for WordSet, the bytes held. Misses matter as much as hits here: the
 * absent words differ from stored ones by a byte, a letter or their length.
 */
#include "layout/WordTable.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {
namespace {

using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Distinct words of one to six characters, Latin and Cyrillic, the empty word first: enough
// of them that the index grows many times and probes run past slots whose hash bits agree.
std::vector<std::string> manyWords(std::size_t count) {
    std::vector<std::string> words{""};
    const char* const letters[] = {"a", "b", "я", "ё", "z", "ш", "q", "ъ"};
    for (std::size_t n = 1; words.size() < count; ++n) {
        std::string word;
        // Spells n in base 8, lowest digit first: 1 gives "b" and 8 gives "ab". The highest digit
        // is not zero, so no word ends in "a" and no two numbers spell the same word.
        for (std::size_t rest = n; rest > 0; rest /= 8) {
            word += letters[rest % 8];
        }
        words.push_back(word);
    }
    return words;
}

TEST(WordTableTest, EveryWordIsFoundAtItsEntryAsTheIndexGrows) {
    const std::vector<std::string> words = manyWords(40'000);
    WordKeys keys;
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto [entry, added] = keys.insert(words[i]);
        ASSERT_TRUE(added) << words[i];
        // Entries are numbered densely from 0 in order of insertion; the lookups below use i as
        // the entry.
        ASSERT_EQ(entry, i);
    }
    EXPECT_EQ(keys.size(), words.size());
    // Runs only once all the words are in, so that words placed before the index grew are sought
    // in the grown one.
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(keys.find(words[i]), i) << words[i];
        ASSERT_EQ(keys.word(static_cast<WordKeys::Entry>(i)), words[i]);
        ASSERT_EQ(keys.insert(words[i]), std::pair(static_cast<WordKeys::Entry>(i), false));
    }
    EXPECT_EQ(keys.size(), words.size()) << "a word met again makes no entry";
    using namespace std::string_view_literals;
    // "b" and "ab" are in the table, so "b" with a NUL and "ab" with a space must differ by that
    // last byte alone. The sv suffix keeps the NUL in the view's length.
    for (std::string_view missing : {"aaaaaaaaaaaaaaaaaaaa"sv, "яя яя"sv, "\xD1"sv, "b\0"sv, "ab "sv}) {
        EXPECT_EQ(keys.find(missing), WordKeys::none) << missing;
    }
    EXPECT_EQ(WordKeys().find(""), WordKeys::none) << "an empty table holds not even the empty word";
}

TEST(WordTableTest, ATableTakesItsWordsBytesAndLittleMore) {
    const std::vector<std::string> words = manyWords(100'000);
    std::size_t bytes = 0;
    for (const std::string& word : words) {
        bytes += word.size();
    }
    WordSet set;
    // Asks for twice what the words need, so the inserts can't outgrow it and shrinkToFit has room
    // to give back.
    set.reserve(2 * words.size(), 2 * bytes);
    const std::size_t reserved = set.byteCount();
    EXPECT_GE(reserved, 2 * bytes + 2 * words.size() * 6) << "the room asked for: text and slots";
    for (const std::string& word : words) {
        set.insert(word);
    }
    EXPECT_EQ(set.byteCount(), reserved) << "the words fit into the room reserved";
    set.shrinkToFit();
    EXPECT_LT(set.byteCount(), reserved) << "room reserved and not used is given back";
    // The text, a length byte, a sixteenth of a 4-byte start and four thirds of a 4-byte index
    // slot a word.
    EXPECT_LE(set.byteCount(), bytes + words.size() * 7);
    EXPECT_EQ(set.size(), words.size());
    for (const std::string& word : words) {
        ASSERT_TRUE(set.contains(word)) << word;
    }
}

// Russian words are kept one byte a letter; every other word as it is, so none may meet another in
// the text or come back changed: the letters at the ends of the short range, letters and bytes
// beside it, other scripts, damaged UTF-8 and bytes that are short forms themselves.
TEST(WordTableTest, EveryWordComesBackAsItCameAndMeetsNoOther) {
    using namespace std::literals;
    // In UTF-8 the alphabet runs from А (D0 90) to я (D1 8F), with Ё at D0 81 and ё at D1 91. Џ
    // (D0 8F) and ѐ (D1 90) sit right beside the run, Ѐ (D0 80) and ђ (D1 92) right beside the two
    // outliers.
    std::vector<std::string> words{
        "",         "a",    "е",    "ё",      "Е",     "Ё",        "ёж",     "еж",     "А",      "а",
        "п",        "р",    "я",    "Я",      "ѐ",     "Ѐ",        "ђ",      "і",      "ґ",      "é",
        "\x85",     "\xC0", "\xC1", "\xD0",   "\xFF",  "\xFF\xC0", "привет", "Привет", "ПРИВЕТ", "приві",
        "прив\xD0", "wörd", "ab",   "ab\xC0", "ё\xFF", "Џ",        "\x7F",   "Á",      "Ñ"};
    // Joined from two literals because in "\xFFa" the a would be read as another hex digit.
    words.push_back("\xFF"s + "a");
    // The s suffix keeps the NUL and what follows; a plain literal would end at "a".
    words.push_back("a\0б"s);
    // Forms of 255 bytes and more keep their length in four more bytes.
    std::string yaYa;
    std::string iI;
    for (int i = 0; i < 300; ++i) {
        yaYa += "я";
        iI += "і";
    }
    // The lengths lie on both sides of 255. 508 bytes of "я" are 254 letters, so at one byte a
    // letter they stay below it, while all 300 go past. 70,000 doesn't fit in 16 bits, and "end"
    // shows that iteration finds the next word after such a long one.
    for (const std::string& word : {std::string(254, 'b'), std::string(255, 'a'), std::string(256, 'a'), yaYa,
                                    yaYa.substr(0, 508), iI, std::string(70'000, 'z'), std::string("end")}) {
        words.push_back(word);
    }
    WordSet set;
    for (const std::string& word : words) {
        EXPECT_TRUE(set.insert(word)) << word.size() << " bytes: " << word.substr(0, 20);
    }
    EXPECT_FALSE(set.insert("\xD1\x91")) << "ё by its bytes";
    EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), words);
    for (const std::string& word : words) {
        EXPECT_TRUE(set.contains(word)) << word.size() << " bytes: " << word.substr(0, 20);
    }
    for (std::string_view missing : {"е\xFF"sv, "\x80"sv, "\xBF"sv, "Ж"sv, "приве"sv, "\xFF\xFF"sv}) {
        EXPECT_FALSE(set.contains(missing)) << missing;
    }
    EXPECT_FALSE(set.contains(std::string(255, 'b')));
    // 255 letters, between the stored runs of 254 and 300.
    EXPECT_FALSE(set.contains(yaYa.substr(0, 510)));

    WordSet russian;
    // The ends of the two runs of the alphabet in UTF-8, and both Ё.
    const char* const letters[] = {"А", "п", "р", "я", "Ё", "ё", "а", "ж"};
    std::size_t utf8 = 0;
    for (std::size_t n = 0; n < 4096; ++n) {
        std::string word;
        // Adding 4096, which is 8 to the fourth, puts a 1 above four base-8 digits, and the loop
        // stops on reaching it. Each word thus has exactly four letters, leading zeros included,
        // and all 4096 differ.
        for (std::size_t rest = n + 4096; rest > 1; rest /= 8) {
            word += letters[rest % 8];
        }
        utf8 += word.size();
        russian.insert(word);
    }
    russian.shrinkToFit();
    EXPECT_EQ(russian.size(), 4096u);
    // The words take 32,768 bytes in UTF-8 and the bound is 45,056. Text kept as UTF-8 would leave
    // 3 bytes a word for the rest, less than one 4-byte index slot.
    EXPECT_LE(russian.byteCount(), utf8 / 2 + russian.size() * 7) << "one byte a letter";
}

TEST(WordTableTest, ValuesFollowTheMapRulesOfTheirReaders) {
    WordTable<std::int64_t> table{{"да", 1}, {"нет", 2}, {"да", 3}};
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.find("да")->second, 3) << "a later entry of a list replaces an earlier one";
    EXPECT_FALSE(table.try_emplace("нет", 9).second);
    EXPECT_EQ(table.find("нет")->second, 2) << "try_emplace keeps the value there";
    EXPECT_TRUE(table.insert_or_assign("или", 4).second);
    table["ты"] = 5;
    ++table["ты"];
    // The iterator gives write access to the value in place, so 4 becomes 7 with no second insert.
    table.find("или")->second = 7;
    EXPECT_THAT(table, UnorderedElementsAre(Pair("да", 3), Pair("нет", 2), Pair("или", 7), Pair("ты", 6)));
    EXPECT_EQ(table.find("мы"), table.end());
    EXPECT_FALSE(table.contains("д")) << "a beginning of a word is not the word";

    const WordTable<std::int64_t> same{{"ты", 6}, {"или", 7}, {"нет", 2}, {"да", 3}};
    EXPECT_EQ(table, same) << "equal whatever the order of entries";
    EXPECT_NE(table, (WordTable<std::int64_t>{{"ты", 6}, {"или", 7}, {"нет", 2}, {"да", 4}}));
    // All three entries match the table's, so only the number of entries tells them apart.
    EXPECT_NE(table, (WordTable<std::int64_t>{{"ты", 6}, {"или", 7}, {"нет", 2}}));
}

TEST(WordTableTest, CopiesAreApartAndATableMovedFromIsEmpty) {
    WordTable<int> table{{"один", 1}, {"два", 2}};
    WordTable<int> copy = table;
    copy["три"] = 3;
    EXPECT_FALSE(table.contains("три"));

    WordTable<int> moved = std::move(table);
    EXPECT_EQ(moved.size(), 2u);
    WordTable<int> movedAgain;
    // Move assignment is checked as well as the move construction above; both must leave the
    // source empty, which the language alone doesn't promise.
    movedAgain = std::move(copy);
    EXPECT_EQ(movedAgain.size(), 3u);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(copy.contains("три"));
    EXPECT_EQ(copy.begin(), copy.end());
    EXPECT_TRUE(table.empty()); // NOLINT(bugprone-use-after-move): a moved-from table stays usable
    EXPECT_FALSE(table.contains("один"));
    EXPECT_EQ(table.begin(), table.end());
    // Inserting again shows that the emptied table can rebuild its index, and that none of its
    // former words return.
    table["снова"] = 4;
    EXPECT_THAT(table, UnorderedElementsAre(Pair("снова", 4)));

    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_FALSE(moved.contains("два"));
    moved["два"] = 5;
    EXPECT_THAT(moved, UnorderedElementsAre(Pair("два", 5)));
}

TEST(WordTableTest, ASetListsEachWordOnce) {
    WordSet set{"кот", "пёс", "кот"};
    EXPECT_TRUE(set.insert("ёж"));
    EXPECT_FALSE(set.emplace("пёс"));
    EXPECT_THAT(set, UnorderedElementsAre("кот", "пёс", "ёж"));
    EXPECT_EQ(set, (WordSet{"ёж", "кот", "пёс"}));
    // Differs only in е for ё: the two letters are not treated as one.
    EXPECT_NE(set, (WordSet{"ёж", "кот", "пес"}));
    EXPECT_EQ(set.count("кот"), 1u);
    EXPECT_EQ(set.count("ко"), 0u);
}

} // namespace
} // namespace marlet
