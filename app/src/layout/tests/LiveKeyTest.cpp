#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class LiveKeyTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

// After a live flip the keys still arrive in the old layout until the new source is there: each is
// typed as the flipped layout's character of the same key, as its key truth says, letters and the
// signs that mirror alike, while the sentence's own punctuation stays as typed.
TEST_F(LiveKeyTest, AKeyAfterALiveFlipIsTypedAsTheFlippedLayoutsCharacterOfThatKey) {
    struct Case {
        std::string liveLayout;
        std::string keyTruth;
        std::string typed;
        std::string buffered;
    };
    for (const Case& c : std::vector<Case>{
             {"en", "ru", "р", "h"},
             {"ru", "en", "f", "а"},
             {"en", "ru", "\"", "@"}, // Shift+2 of the Russian layout
             {"en", "ru", "№", "#"},  // a sign outside the sentence's punctuation mirrors
             {"en", "ru", ";", ";"},  // the sentence's own punctuation stays
             {"en", "en", "@", "@"},
             {"ru", "en", "@", "\""},
         }) {
        SCOPED_TRACE(c.typed + " on " + c.keyTruth + " while flipped to " + c.liveLayout);
        switcher.live().setBridge(c.liveLayout, LayoutClock::now());
        switcher.keyTruth().setLastKeyTruth(c.keyTruth);
        switcher.typing().setBuf("ab" + c.typed);
        EXPECT_TRUE(switcher.live().typeLiveKey(c.typed));
        EXPECT_EQ(switcher.typing().buf(), "ab" + c.buffered);
    }
}

TEST_F(LiveKeyTest, OnlyABrandReadingOfFourCharactersOrMoreIsForced) {
    switcher.words().loadModelsIfNeeded();
    switcher.words().edit([&](LayoutWordData::Contents& data) { data.brandsSeen.insert("qzxw"); });
    switcher.words().edit([&](LayoutWordData::Contents& data) { data.brandsSeen.insert("qzx"); });
    EXPECT_TRUE(switcher.words().isBrandWord("QZXW")) << "compared in lower case";
    EXPECT_FALSE(switcher.words().isBrandWord("qzx")) << "three characters";
    EXPECT_FALSE(switcher.words().isBrandWord("qzxv"));
}

} // namespace
} // namespace marlet
