#include "keyexit/CharacterDistance.hpp"

#include "tests/support/DistanceTable.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace marlet;

namespace {

using Characters = std::vector<std::string>;

Characters repeated(std::string_view unit, std::size_t count) {
    Characters out;
    for (std::size_t k = 0; k < count; ++k) {
        out.emplace_back(unit);
    }
    return out;
}

Characters cycled(std::size_t count, std::vector<std::string> alphabet) {
    Characters out;
    for (std::size_t k = 0; k < count; ++k) {
        out.push_back(alphabet[k % alphabet.size()]);
    }
    return out;
}

Characters changedAt(Characters text, std::initializer_list<std::size_t> at, const std::string& to) {
    for (const std::size_t k : at) {
        text[k] = to;
    }
    return text;
}

} // namespace

TEST(CharacterDistanceTest, TheDistanceOfKnownPairs) {
    const Characters text = cycled(300, {"a", "b", "c", "d", "e", "é", "😀"});
    struct Row {
        const char* name;
        Characters a;
        Characters b;
        std::int64_t levenshtein;
    };
    const Row rows[] = {
        {"kitten and sitting", {"k", "i", "t", "t", "e", "n"}, {"s", "i", "t", "t", "i", "n", "g"}, 3},
        {"one side empty", {}, {"a", "b"}, 2},
        {"one letter with two different marks", {"e\u0301", "x"}, {"e\u0300", "x"}, 1},
        {"equal", text, text, 0},
        {"three slips in three word blocks", text, changedAt(text, {0, 64, 299}, "x"), 3},
        {"a slip at each end only", text, changedAt(text, {0, 299}, "x"), 2},
        {"nothing in common", repeated("a", 200), repeated("b", 130), 200},
        {"the longer only grows", repeated("a", 100), repeated("a", 300), 200},
        {"64 slips: the most the diagonals follow", text,
         changedAt(text, {1,   5,   9,   13,  17,  21,  25,  29,  33,  37,  41,  45,  49,  53,  57,  61,
                          65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
                          129, 133, 137, 141, 145, 149, 153, 157, 161, 165, 169, 173, 177, 181, 185, 189,
                          193, 197, 201, 205, 209, 213, 217, 221, 225, 229, 233, 237, 241, 245, 249, 253},
                   "x"),
         64},
        {"65 slips: the table takes over", text,
         changedAt(text, {1,   5,   9,   13,  17,  21,  25,  29,  33,  37,  41,  45,  49,  53,  57,  61,  65,
                          69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125, 129, 133,
                          137, 141, 145, 149, 153, 157, 161, 165, 169, 173, 177, 181, 185, 189, 193, 197, 201,
                          205, 209, 213, 217, 221, 225, 229, 233, 237, 241, 245, 249, 253, 257},
                   "x"),
         65},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CharacterDistance::levenshtein(row.a, row.b), row.levenshtein) << row.name;
        EXPECT_EQ(CharacterDistance::levenshtein(row.b, row.a), row.levenshtein) << row.name << " (swapped)";
    }
}

TEST(CharacterDistanceTest, TheBestSubstringOfKnownPairs) {
    const Characters text = cycled(400, {"a", "b", "c", "d", "e", "é", "😀"});
    const Characters inside(text.begin() + 150, text.begin() + 280);
    struct Row {
        const char* name;
        Characters pattern;
        Characters text;
        std::int64_t distance;
    };
    const Row rows[] = {
        {"an empty pattern", {}, text, 0},
        {"an empty text", {"a", "b", "c"}, {}, 3},
        {"found in the middle", inside, text, 0},
        {"found with two slips", changedAt(inside, {3, 100}, "x"), text, 2},
        {"longer than the text", text, inside, 270},
        {"nothing in common", repeated("x", 70), text, 70},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CharacterDistance::bestSubstring(row.pattern, row.text), row.distance) << row.name;
    }
}

TEST(CharacterDistanceTest, BothDistancesAgreeWithTheWholeTableOnRandomTexts) {
    std::mt19937 random(50);
    const std::vector<std::string> alphabet = {"a", "b", "c", "é", "😀"};
    const auto draw = [&](std::size_t count) {
        Characters out(count);
        for (auto& c : out) {
            c = alphabet[random() % alphabet.size()];
        }
        return out;
    };
    for (int round = 0; round < 80; ++round) {
        const Characters a = draw(random() % 300);
        // Half the rounds compare unrelated texts, half a text with up to 90 random edits.
        const Characters b = round % 2 ? draw(random() % 300)
                                       : marlet::testing::withRandomEdits(a, static_cast<int>(random() % 90),
                                                                          random, alphabet);
        ASSERT_EQ(CharacterDistance::levenshtein(a, b), marlet::testing::tableDistance(a, b))
            << "round " << round;
        ASSERT_EQ(CharacterDistance::bestSubstring(a, b), marlet::testing::tableDistance(a, b, true))
            << "round " << round;
    }
}
