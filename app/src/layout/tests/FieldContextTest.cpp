#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using FieldContext = LayoutSwitcher::FieldContext;
using BufStart = LayoutSwitcher::BufStart;

// Every one of the 31 properties away from its empty value, each value its own.
FieldContext filled(const std::string& tag) {
    FieldContext c;
    c.buf = tag + "buf";
    c.recentLang = "en";
    c.prevWord = tag + "prev";
    c.prevWord2 = tag + "prev2";
    c.contextWords = {tag + "a", tag + "b"};
    c.prevBoundary = ",";
    c.bufStart = BufStart::bs;
    c.leftOfWord = {tag + "left ", 5, "com.example." + tag};
    c.tokenLeftNeighbour = tag + "n";
    c.lastCorrection.emplace();
    c.lastCorrection->id = tag + "c";
    c.lastTypedWord.emplace();
    c.lastTypedWord->shown = tag + "w";
    c.lastConversionForVeto = LayoutSwitcher::LastLayoutConversion{tag + "id", "ghb", "при", 3};
    c.undoneWordPrefix = tag + "un";
    c.wordsTyped = 7;
    c.nativeHoldUntilWord = 9;
    c.activeAppMode = LayoutAppMode::obvious;
    c.screenTruth = LayoutSwitcher::ScreenTruthVerdict{tag + "s", tag + "t"};
    c.atSentenceStart = true;
    c.capErased = true;
    c.editingExisting = true;
    c.bsEmptyRun = 2;
    c.liveActive = true;
    c.liveFlippedWord = true;
    c.liveRetypeVeto = true;
    c.liveRaw = tag + "raw";
    c.liveRawPeak = tag + "peak";
    c.liveFlipTarget = "ru";
    c.keySwitchPendingStart = BufStart::click;
    c.chordStartMemo = LayoutSwitcher::ChordStartMemo{BufStart::nav, "en"};
    c.typedLine = tag + "line";
    c.typedLineStartedAt = 4;
    return c;
}

class FieldContextTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

// A run in one of the app's own fields swaps that field's state in and leaves the field the person
// typed in before exactly as it was; what the run changed is the own field's next time.
TEST_F(FieldContextTest, ARunInAnOwnFieldLeavesTheOtherFieldsStateAsItWas) {
    const FieldContext foreign = filled("f-");
    switcher.contexts().restoreFieldContext(foreign);
    ASSERT_EQ(switcher.contexts().captureFieldContext(), foreign) << "every property goes in and out";

    FieldContext own = filled("o-");
    bool ran = false;
    switcher.contexts().withFieldContext(own, "ru", nullptr, [&] {
        ran = true;
        EXPECT_TRUE(switcher.typing().ownFieldActive());
        // The word in progress starts afresh; the sentence and the line carry over.
        EXPECT_EQ(switcher.typing().buf(), "");
        EXPECT_EQ(switcher.typing().bufStart(), BufStart::clean);
        EXPECT_EQ(switcher.typing().leftOfWord(), LayoutSwitcher::LeftOfWord{});
        EXPECT_FALSE(switcher.typing().lastCorrection());
        EXPECT_FALSE(switcher.typing().chordStartMemo());
        EXPECT_FALSE(switcher.live().active());
        EXPECT_EQ(switcher.perAppModes().activeAppMode(), LayoutAppMode::normal);
        EXPECT_EQ(switcher.typing().prevWord(), "o-prev");
        EXPECT_EQ(switcher.typing().prevWord2(), "o-prev2");
        EXPECT_EQ(switcher.typing().typedLine(), "o-line");
        EXPECT_EQ(switcher.typing().undoneWordPrefix(), "o-un");
        EXPECT_EQ(switcher.typing().wordsTyped(), 7);
        EXPECT_EQ(switcher.keyTruth().lastKeyTruth(), "ru");
        switcher.typing().setBuf("run");
        switcher.typing().setPrevWord("changed");
        switcher.typing().setWordsTyped(100);
    });
    ASSERT_TRUE(ran);
    EXPECT_FALSE(switcher.typing().ownFieldActive());
    EXPECT_EQ(switcher.contexts().captureFieldContext(), foreign);
    EXPECT_EQ(own.buf, "run");
    EXPECT_EQ(own.prevWord, "changed");
    EXPECT_EQ(own.wordsTyped, 100);
}

// The application's learned prior speaks for the person's fields, never for the app's own.
TEST_F(FieldContextTest, TheApplicationsPriorIsWithheldOnlyInsideAnOwnField) {
    switcher.priors().setAppPriorProvider([] { return std::optional<std::string>("ru"); });
    EXPECT_EQ(switcher.priors().appPrior(), "ru");
    FieldContext own;
    std::optional<std::string> inside = "unset";
    switcher.contexts().withFieldContext(own, std::nullopt, nullptr,
                                         [&] { inside = switcher.priors().appPrior(); });
    EXPECT_EQ(inside, std::nullopt);
    EXPECT_EQ(switcher.priors().appPrior(), "ru");
}

// A line break in an own field ends the sentence there: the next word starts without the words
// before it, while a space keeps them.
TEST_F(FieldContextTest, ALineBreakInAnOwnFieldForgetsTheWordsBeforeTheNext) {
    for (const std::string boundary : {"\n", " "}) {
        FieldContext own;
        own.prevWord = "prev";
        own.recentLang = "en";
        (void)switcher.contexts().decideOwnFieldWord(own, "hello", boundary, nullptr, std::nullopt);
        EXPECT_EQ(own.prevBoundary, boundary);
        EXPECT_EQ(own.prevWord.empty(), boundary == "\n") << own.prevWord;
        EXPECT_EQ(own.recentLang.has_value(), boundary == " ");
    }
}

// A word the own field corrects is taken back by that field's own undo: the switcher keeps no last
// correction of it, neither in the field's state nor in the other field's.
TEST_F(FieldContextTest, AWordCorrectedInAnOwnFieldLeavesNoLastCorrection) {
    (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, true);
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    (void)sources.select(platform::InputSources::usID);
    switcher.words().setModelsDir(std::filesystem::path(MARLET_SOURCE_DIR) / "layout" / "models");
    switcher.words().loadModelsIfNeeded();
    std::string reason;
    switcher.decisionSink = [&](bool, const std::string& code) { reason = code; };
    std::string written;
    FieldContext own;
    const bool corrected = switcher.contexts().decideOwnFieldWord(
        own, "ghbdtn", " ",
        [&](std::int64_t, std::string_view text) {
            written = text;
            return true;
        },
        std::nullopt);
    ASSERT_TRUE(corrected) << reason;
    EXPECT_EQ(written.substr(0, 12), "привет");
    EXPECT_FALSE(own.lastCorrection);
    EXPECT_FALSE(switcher.typing().lastCorrection());
}

} // namespace
} // namespace marlet
