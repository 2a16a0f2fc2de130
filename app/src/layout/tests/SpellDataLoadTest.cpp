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

} // namespace
} // namespace marlet
