/*
 * Exercises the C interface end to end: a word set is built, written to a temporary folder, opened
 * through its path and queried through the handle. The tests cover exact lookups, the filling of
 * the caller's buffer, the limits on distance and count, refused arguments and files, and lookups
 * from several threads at once. The fixture opens the handle before each test and closes it
 * afterwards.
 */
#include "wordforms/marlet_fst.h"
#include "wordforms/tests/FstFiles.hpp"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace marlet::fst {
namespace {

// What one fuzzy call gave back: its return value and the buffer's content.
struct Listing {
    int32_t count;
    std::string text;
};

class MarletFstTest : public ::testing::Test {
protected:
    MarletFstTest() {
        path = folder.write("words.fst", testing::buildWordSet(words)).string();
        fst = marlet_fst_open(path.c_str());
    }
    // Runs before the members are destroyed, so the handle is closed while the folder object still
    // exists.
    ~MarletFstTest() override { marlet_fst_close(fst); }

    bool contains(std::string_view word) const { return marlet_fst_contains(fst, word.data(), word.size()); }

    Listing fuzzy(std::string_view word, int32_t maxDist, int32_t maxCount, std::size_t size) const {
        std::vector<char> out(size + 1, '#'); // one guard byte past the declared size
        int32_t count = marlet_fst_fuzzy(fst, word.data(), word.size(), maxDist, maxCount, out.data(), size);
        EXPECT_EQ(out[size], '#') << "wrote past the buffer";
        // After -1 the whole buffer is returned, since no NUL can be counted on and the test wants
        // to see that the # filling is still there. Otherwise the text ends at the NUL.
        return {count, count < 0 ? std::string(out.data(), size) : std::string(out.data())};
    }

    std::vector<std::string> words{"привет", "приветы", "слово", "слову", "слон", "все", "вся", "всё", "ещё"};
    testing::TempFolder folder;
    std::string path;
    marlet_fst* fst = nullptr;
};

TEST_F(MarletFstTest, ContainsFoldsCaseAndTellsYoFromYe) {
    ASSERT_NE(fst, nullptr);
    EXPECT_EQ(marlet_fst_len(fst), words.size());
    for (std::string_view word : {"привет", "Привет", "ПРИВЕТ", "ещё", "ЕЩЁ", "Ещё", "всё", "все"}) {
        EXPECT_TRUE(contains(word)) << word;
    }
    // The last word ends in half a letter: \xD0 is the first byte of a two-byte character.
    for (std::string_view word : {"еще", "ЕЩЕ", "прив", "приветик", "", "что-то", "privet", "при\xD0"}) {
        EXPECT_FALSE(contains(word)) << word;
    }
    EXPECT_FALSE(marlet_fst_contains(fst, nullptr, 3));
    EXPECT_FALSE(marlet_fst_contains(nullptr, "все", 6));
    // Six bytes are three Cyrillic letters, so the lookup sees "всё", which is in the set, and not
    // "всёго".
    EXPECT_TRUE(marlet_fst_contains(fst, "всёго", 6)) << "only the given bytes count";
}

TEST_F(MarletFstTest, FuzzyBufferHoldsWholeWordsAndTheTerminator) {
    // слово is 10 bytes; with слову the two need 10 + 1 + 10 + 1.
    const std::pair<std::size_t, Listing> cases[] = {
        {1, {0, ""}},
        {10, {0, ""}},
        {11, {1, "слово"}},
        {21, {1, "слово"}},
        {22, {2, "слово\nслову"}},
        {100, {2, "слово\nслову"}},
    };
    // The sizes sit on both sides of each limit: 10 has no room for the NUL, 11 is just enough for
    // one word, 21 is a byte short of two and 22 holds both.
    for (const auto& [size, expected] : cases) {
        Listing got = fuzzy("слово", 1, 0, size);
        EXPECT_EQ(got.count, expected.count) << "size " << size;
        EXPECT_EQ(got.text, expected.text) << "size " << size;
    }
}

TEST_F(MarletFstTest, FuzzyListsInAlphabetOrderWithYoAfterYa) {
    // The three words differ in the last letter, whose codes are 38, 64 and 65, so key order puts
    // ё last. A change of е to ё costs one edit like any other.
    EXPECT_EQ(fuzzy("все", 1, 0, 100).text, "все\nвся\nвсё");
    EXPECT_EQ(fuzzy("ВСЁ", 1, 0, 100).text, "все\nвся\nвсё");
    EXPECT_EQ(fuzzy("привет", 1, 0, 100).text, "привет\nприветы");
}

TEST_F(MarletFstTest, DistanceIsOneBelowTwoAndTwoAbove) {
    // слон is two edits from слово.
    for (int32_t maxDist : {-5, 0, 1}) {
        EXPECT_EQ(fuzzy("слово", maxDist, 0, 100).text, "слово\nслову") << maxDist;
    }
    for (int32_t maxDist : {2, 7}) {
        // From слово to слон, в becomes н and the final о goes. It comes last because н has a
        // higher code than в, not because it is further away: the list is not sorted by distance.
        EXPECT_EQ(fuzzy("слово", maxDist, 0, 100).text, "слово\nслову\nслон") << maxDist;
    }
}

TEST_F(MarletFstTest, CountBelowOneListsAll) {
    EXPECT_EQ(fuzzy("все", 1, 0, 100).count, 3);
    // Zero and negative counts both mean no limit; only the buffer could then cut the list short.
    EXPECT_EQ(fuzzy("все", 1, -3, 100).count, 3);
    EXPECT_EQ(fuzzy("все", 1, 1, 100).text, "все");
    EXPECT_EQ(fuzzy("все", 1, 2, 100).text, "все\nвся");
}

TEST_F(MarletFstTest, FuzzyRefusesBadArgumentsWithoutTouchingTheBuffer) {
    for (std::string_view word : {"", "что-то", "abc", "сл\xFFово"}) {
        // Eight # signs must come back unchanged, so a refused word may not even leave a
        // terminator behind.
        Listing got = fuzzy(word, 1, 0, 8);
        EXPECT_EQ(got.count, -1) << word;
        EXPECT_EQ(got.text, std::string(8, '#')) << word;
    }
    char out[8];
    EXPECT_EQ(marlet_fst_fuzzy(nullptr, "все", 6, 1, 0, out, sizeof out), -1);
    EXPECT_EQ(marlet_fst_fuzzy(fst, nullptr, 6, 1, 0, out, sizeof out), -1);
    EXPECT_EQ(marlet_fst_fuzzy(fst, "все", 6, 1, 0, nullptr, sizeof out), -1);
    EXPECT_EQ(marlet_fst_fuzzy(fst, "все", 6, 1, 0, out, 0), -1);
    EXPECT_EQ(marlet_fst_len(nullptr), 0u);
    // Closing null must do nothing, which lets the file test below close whatever opening
    // returned.
    marlet_fst_close(nullptr);
}

TEST_F(MarletFstTest, OpenRefusesAnythingButAnIntactSetFile) {
    std::string good = testing::buildWordSet(words);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    std::string last = good;
    last.back() ^= 0x01;
    // The map entry is a well-formed file of the wrong kind, while the others are damaged, cut
    // short or no automaton at all.
    const std::pair<std::string, std::string> files[] = {
        {"empty", ""},
        {"text", "привет\nслово\n"},
        {"truncated", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 48)},
        {"flipped", flipped},
        {"last byte", last},
        {"map", testing::buildKeys(Kind::map, {{"!", 1}})},
    };
    for (const auto& [name, bytes] : files) {
        marlet_fst* opened = marlet_fst_open(folder.write(name, bytes).c_str());
        EXPECT_EQ(opened, nullptr) << name;
        marlet_fst_close(opened);
    }
    EXPECT_EQ(marlet_fst_open(nullptr), nullptr);
    EXPECT_EQ(marlet_fst_open((folder.path() / "missing.fst").c_str()), nullptr);
    // The path names a directory here, and a device in the next line; neither can be opened as a
    // word-form file.
    EXPECT_EQ(marlet_fst_open(folder.path().c_str()), nullptr);
    EXPECT_EQ(marlet_fst_open("/dev/null"), nullptr);
    // The byte 0xFF never occurs in UTF-8. The file under this name is a copy of the good one, so
    // only the path can be the reason for the refusal.
    std::string notUtf8 = (folder.path() / "bad\xFF.fst").string();
    std::filesystem::copy_file(path, notUtf8);
    EXPECT_EQ(marlet_fst_open(notUtf8.c_str()), nullptr);
}

// One handle, many threads, no locks: run under ThreadSanitizer.
TEST_F(MarletFstTest, LookupsRunConcurrentlyOnOneHandle) {
    // Threads count their failures here and the main thread checks the sum once all are joined. It
    // is atomic because several threads may add to it at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it; the rest is captured by reference,
        // which holds because the threads are joined before the test returns.
        threads.emplace_back([&, t] {
            std::array<char, 64> out{};
            for (int i = 0; i < 500; ++i) {
                // Each thread starts at its own place in the list, so different words are looked
                // up at the same time.
                const std::string& word = words[(t + i) % words.size()];
                if (!contains(word) || contains(word + "ъ")) {
                    ++wrong;
                }
                if (marlet_fst_fuzzy(fst, "все", 6, 1, 0, out.data(), out.size()) != 3 ||
                    std::string(out.data()) != "все\nвся\nвсё") {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace marlet::fst
