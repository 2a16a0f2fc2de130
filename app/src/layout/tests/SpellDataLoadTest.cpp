#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

class SpellDataLoadTest : public testing::LayoutTest {};

// The first word that needs the spelling data must not wait for it on the main thread: the read
// goes to a queue, and words count as not known until it is published.
TEST_F(SpellDataLoadTest, TheFirstNeedStartsTheReadOffTheMainThreadAndDoesNotWait) {
    std::filesystem::path models = home() / "models";
    std::filesystem::create_directories(models);
    std::ofstream(models / "ru_freq.tsv") << "кошка\t5\n";
    LayoutSwitcher switcher;
    switcher.modelsDir = models;

    EXPECT_NE(switcher.isKnownWord("кошка", "ru"), true);
    EXPECT_NE(switcher.isKnownWord("кошка", "ru"), true);
    EXPECT_FALSE(switcher.spellLoaded);
    clock.runUntilIdle();

    EXPECT_TRUE(switcher.spellLoaded);
    EXPECT_EQ(switcher.isKnownWord("кошка", "ru"), true);
    EXPECT_EQ(
        logCount("layout/spell: spelling data still loading — until it arrives, words count as not known"),
        1);
    EXPECT_EQ(logLinesStarting("layout/load: read off main in ").size(), 1u);
}

// A beginning of 3 to 8 letters is live when at least two corpus words longer than it start with it.
TEST_F(SpellDataLoadTest, LivePrefixesAreBeginningsOfAtLeastTwoLongerWords) {
    using Words = SpellData::Words;
    auto table = LayoutSwitcher::buildLivePrefixes(
        {{"абвгдежзи", 1}, {"абвгдежзк", 0}, {"абвгд", 3}, {"абвг", 9}, {"эюя", 4}, {"эюяё", 2}});
    EXPECT_EQ(table, (std::map<std::int64_t, Words>{{3, Words{"абв"}},
                                                    {4, Words{"абвг"}},
                                                    {5, Words{"абвгд"}},
                                                    {6, Words{"абвгде"}},
                                                    {7, Words{"абвгдеж"}},
                                                    {8, Words{"абвгдежз"}}}));
}

} // namespace
} // namespace marlet
