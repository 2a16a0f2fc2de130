#include "wordforms/LevenshteinStream.hpp"

#include "wordforms/tests/EditDistance.hpp"
#include "wordforms/tests/FstFiles.hpp"

#include <gtest/gtest.h>
#include <random>

namespace marlet::fst {
namespace {

std::vector<std::string> listAll(const Automaton& automaton, std::string_view query, unsigned distance) {
    std::vector<std::string> found;
    LevenshteinStream stream(automaton, query, distance);
    while (auto key = stream.next()) {
        found.emplace_back(*key);
    }
    return found;
}

class LevenshteinStreamTest : public ::testing::Test {
protected:
    LevenshteinStreamTest() {
        std::mt19937 random(11);
        while (keys.size() < 1500) {
            std::string key(1 + random() % 8, ' ');
            for (char& c : key) {
                c = static_cast<char>('a' + random() % 4);
            }
            keys.insert(key);
        }
        file = testing::buildRawSet(keys);
    }

    Automaton automaton() const {
        return std::get<Automaton>(Automaton::validate(testing::bytesOf(file), Kind::set));
    }

    std::set<std::string> keys;
    std::string file;
};

// Every key within the distance, none beyond, each once, in ascending byte order: compared with a
// plain scan over all keys for queries of every length around the keys'.
TEST_F(LevenshteinStreamTest, ListsWhatAFullScanFindsInKeyOrder) {
    Automaton set = automaton();
    std::mt19937 random(5);
    for (int round = 0; round < 150; ++round) {
        std::string query(random() % 11, ' ');
        for (char& c : query) {
            c = static_cast<char>('a' + random() % 5);
        }
        for (unsigned distance : {1u, 2u}) {
            std::vector<std::string> expected;
            for (const auto& key : keys) { // std::set iterates in byte order
                if (testing::editDistance(key, query) <= distance) {
                    expected.push_back(key);
                }
            }
            EXPECT_EQ(listAll(set, query, distance), expected) << query << " within " << distance;
        }
    }
}

// Nodes with dozens of transitions and targets far away: a search passes over many multi-byte deltas
// at once to reach the few labels it still wants.
TEST(LevenshteinStreamWideTest, ListsWhatAFullScanFindsOverWideNodes) {
    std::mt19937 random(23);
    std::set<std::string> keys;
    while (keys.size() < 8'000) {
        std::string key(2 + random() % 7, ' ');
        for (char& c : key) {
            c = static_cast<char>(33 + random() % 60);
        }
        keys.insert(key);
    }
    const std::string file = testing::buildRawSet(keys);
    const Automaton set = std::get<Automaton>(Automaton::validate(testing::bytesOf(file), Kind::set));
    const std::vector<std::string> all(keys.begin(), keys.end());
    for (int round = 0; round < 100; ++round) {
        std::string query = all[random() % all.size()];
        // Changed a little or not at all, so that there is something near it to find.
        if (round % 2 == 1) {
            query[random() % query.size()] = static_cast<char>(33 + random() % 60);
        }
        for (unsigned distance : {1u, 2u}) {
            std::vector<std::string> expected;
            for (const auto& key : keys) {
                if (testing::editDistance(key, query) <= distance) {
                    expected.push_back(key);
                }
            }
            EXPECT_EQ(listAll(set, query, distance), expected) << query << " within " << distance;
        }
    }
}

TEST_F(LevenshteinStreamTest, EachEditKindCountsOnce) {
    std::string single = testing::buildRawSet({"abcd"});
    Automaton set = std::get<Automaton>(Automaton::validate(testing::bytesOf(single), Kind::set));
    for (std::string query : {"abcd", "abd", "abxcd", "abxd", "bcd", "abcdx"}) {
        EXPECT_EQ(listAll(set, query, 1), std::vector<std::string>{"abcd"}) << query;
    }
    for (std::string query : {"ab", "bacd", "axcdx", "xabcdx"}) {
        EXPECT_TRUE(listAll(set, query, 1).empty()) << query;
        EXPECT_EQ(listAll(set, query, 2), std::vector<std::string>{"abcd"}) << query;
    }
}

TEST_F(LevenshteinStreamTest, AVeryLongQueryEndsWithNothing) {
    std::string query(1'000'000, 'a');
    EXPECT_TRUE(listAll(automaton(), query, 2).empty());
}

} // namespace
} // namespace marlet::fst
