/*
 * Builds automaton files in memory, opens them as views and checks exact lookups, stored values,
 * the order the builder demands and the refusal of damaged bytes. A view reads the string it was
 * validated from, so each test keeps that string in a named variable for as long as it uses the
 * automaton. Damage comes in two sorts: left as it is, or resealed with a matching checksum so
 * that the later checks and the node reader are reached.
 */
#include "wordforms/Automaton.hpp"

#include "wordforms/LevenshteinStream.hpp"
#include "wordforms/tests/FstFiles.hpp"

#include <gtest/gtest.h>
#include <random>

namespace marlet::fst {
namespace {

using testing::buildKeys;
using testing::buildRawSet;
using testing::bytesOf;
using testing::resealed;

// Distinct keys of 1 to 9 letters from a to f. The set drops repeats, so the loop runs until
// enough different keys exist; the fixed seed gives the same keys on each run.
std::set<std::string> randomKeys(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::set<std::string> keys;
    while (keys.size() < count) {
        std::string key(1 + random() % 9, ' ');
        for (char& c : key) {
            c = static_cast<char>('a' + random() % 6);
        }
        keys.insert(key);
    }
    return keys;
}

// A view of `file`, which must outlive it.
Automaton valid(const std::string& file, Kind kind = Kind::set) {
    auto checked = Automaton::validate(bytesOf(file), kind);
    EXPECT_TRUE(std::holds_alternative<Automaton>(checked));
    return std::get<Automaton>(checked);
}

// The reason a file is refused, or nullopt when it validates, so EXPECT_TRUE on the result means
// "refused".
std::optional<Defect> defectOf(const std::string& file, Kind kind = Kind::set) {
    auto checked = Automaton::validate(bytesOf(file), kind);
    if (auto* defect = std::get_if<Defect>(&checked)) {
        return *defect;
    }
    return std::nullopt;
}

TEST(AutomatonTest, HoldsExactlyTheKeysItWasBuiltFrom) {
    auto keys = randomKeys(2000, 7);
    std::string file = buildRawSet(keys);
    Automaton automaton = valid(file);
    EXPECT_EQ(automaton.len(), keys.size());
    // Twice as many keys as the set holds, so at least 2000 of them must miss. The next loop makes
    // sure that each stored key is found.
    for (const auto& key : randomKeys(4000, 8)) {
        EXPECT_EQ(automaton.contains(key), keys.contains(key)) << key;
    }
    for (const auto& key : keys) {
        ASSERT_TRUE(automaton.contains(key)) << key;
    }
    EXPECT_FALSE(automaton.contains(""));
}

TEST(AutomatonTest, MapGivesEachKeyItsValue) {
    std::map<std::string, std::uint64_t> entries{
        {"", 5}, {"a", 0}, {"ab", 127}, {"abc", 128}, {"b", 1ULL << 40}, {"bc", UINT64_MAX}, {"zz", 128}};
    std::string file = buildKeys(Kind::map, entries);
    Automaton map = valid(file, Kind::map);
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(map.get(key), value) << key;
    }
    EXPECT_EQ(map.get("abcd"), std::nullopt);
    EXPECT_EQ(defectOf(file, Kind::set), Defect::wrongKind);
    std::string setFile = buildRawSet({"a"});
    EXPECT_EQ(valid(setFile).get("a"), std::nullopt) << "a set has no values";
}

TEST(AutomatonTest, BuilderTakesOnlyAscendingKeysWithoutNul) {
    AutomatonBuilder builder(Kind::set);
    EXPECT_TRUE(builder.insert("b"));
    // A refused key must leave the builder usable: after three refusals "c" still goes in, and the
    // count ends at 2.
    EXPECT_FALSE(builder.insert("a"));
    EXPECT_FALSE(builder.insert("b"));
    // The explicit length keeps the NUL inside the key; built from the bare literal, the string
    // would end at "c".
    EXPECT_FALSE(builder.insert(std::string("c\0d", 3)));
    EXPECT_TRUE(builder.insert("c"));
    std::string file = builder.finish();
    Automaton automaton = valid(file);
    EXPECT_EQ(automaton.len(), 2u);
    EXPECT_TRUE(automaton.contains("b"));
    EXPECT_FALSE(automaton.contains("a"));

    std::string emptyFile = AutomatonBuilder(Kind::set).finish();
    Automaton empty = valid(emptyFile);
    EXPECT_EQ(empty.len(), 0u);
    EXPECT_FALSE(empty.contains(""));
}

TEST(AutomatonTest, RefusesEveryTruncationBitFlipAndForeignFile) {
    std::string file = buildRawSet({"ab", "abc", "b", "bcd", "cab"});
    for (std::size_t size = 0; size < file.size(); ++size) {
        EXPECT_TRUE(defectOf(file.substr(0, size))) << "truncated to " << size;
    }
    for (std::size_t bit = 0; bit < file.size() * 8; ++bit) {
        std::string flipped = file;
        // Flips one bit at a time: bit 13 is bit 5 of byte 1. The header is covered too, including
        // the stored checksum.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        EXPECT_TRUE(defectOf(flipped)) << "bit " << bit;
    }
    EXPECT_EQ(defectOf(file + '\0'), Defect::sizeMismatch);
    EXPECT_EQ(defectOf(std::string(200, 'x')), Defect::notAutomaton);
    std::string future = file;
    future[format::versionOffset] = 2;
    // Without resealing, the changed byte would also break the checksum, and the test could not
    // tell which check refused the file.
    EXPECT_EQ(defectOf(resealed(future)), Defect::unsupportedVersion);
    std::string rootless = file;
    rootless[format::rootOffset + 7] = 1;
    EXPECT_EQ(defectOf(resealed(rootless)), Defect::badRoot);
}

// Damage with a correct checksum reaches the node reader: every lookup must stay inside the region
// and end, whatever the bytes say.
TEST(AutomatonTest, ForgedNodesGiveMissesNeverBadReads) {
    auto keys = randomKeys(60, 3);
    std::string file = buildRawSet(keys);
    for (std::size_t at = format::headerSize; at < file.size(); ++at) {
        for (unsigned char value : {0x00, 0x01, 0x02, 0x1F, 0x7F, 0xFF}) {
            std::string forged = file;
            forged[at] = static_cast<char>(value);
            // The resealed bytes are assigned back to `forged` before the view is taken, so the
            // view points into a string that lives to the end of this round, not into a temporary.
            auto checked = Automaton::validate(bytesOf(forged = resealed(forged)), Kind::set);
            auto* automaton = std::get_if<Automaton>(&checked);
            // Some forgeries are refused outright, which is a fine outcome too; the others go on
            // to the lookups, whose answers are not compared.
            if (automaton == nullptr) {
                continue;
            }
            for (const auto& key : keys) {
                automaton->contains(key);
            }
            LevenshteinStream stream(*automaton, "abcab", 2);
            while (stream.next()) {
            }
        }
    }
}

} // namespace
} // namespace marlet::fst
