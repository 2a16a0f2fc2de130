#include "clipboard/ClipboardManager.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Text.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class ManualConverterTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

// A double Shift over a word its conversion leaves as it is writes nothing and lets the correcting
// lock go at once, so the next keys are judged again.
TEST_F(ManualConverterTest, ADoubleShiftThatChangesNothingReleasesTheCorrectingLock) {
    switcher.words().loadModelsIfNeeded();
    switcher.typing().setBuf("2025");
    switcher.manual().handleDoubleShift();
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_EQ(logLinesStarting("layout: manual conversion — no changes").size(), 1u);
    EXPECT_EQ(switcher.typing().buf(), "2025");
}

// A key typed while the word before the caret is being selected refuses the conversion and gives the
// borrowed pasteboard back at once, not only when the selection's time runs out.
TEST_F(ManualConverterTest, AKeyDuringTheWordSelectionEndsTheLeaseWithTheRefusal) {
    switcher.words().loadModelsIfNeeded();
    Editor editor = launchEditor("com.example.Editor", "Editor",
                                 platform::TextField::make({.multiline = true, .value = "ok ghbdtn"}));
    modify(editor, [&](platform::TextField& field) { field.select({9, 0}); });
    clock.runUntilIdle();
    switcher.manual().handleDoubleShift();
    switcher.noteTypedKey();
    clock.advance(0.15);
    ASSERT_EQ(
        logLinesStarting("layout/selection: refused without clipboard probe: word selection could not be "
                         "verified")
            .size(),
        1u);
    EXPECT_FALSE(ClipboardManager::shared().abandonLease()) << "no lease left in force";
}

// A word typed after a click is the converter's own to take back only when the field shows it
// whole: the field's text before it ends in a space, or in a character the count cannot place.
struct OwnWordRow {
    const char* name;
    std::string value; // the field's text, the caret at its end, the typed "abc" last
    bool own;
};

class ManualOwnWordTest : public ManualConverterTest, public ::testing::WithParamInterface<OwnWordRow> {};

TEST_P(ManualOwnWordTest, TheWordBeforeTheCaretIsOursOnlyWhenItStandsWhole) {
    const OwnWordRow& row = GetParam();
    switcher.words().loadModelsIfNeeded();
    Editor editor = launchEditor("com.example.Editor", "Editor",
                                 platform::TextField::make({.multiline = true, .value = row.value}));
    const auto end = static_cast<std::int64_t>(platform::Text::utf16Length(row.value));
    modify(editor, [&](platform::TextField& field) { field.select({end, 0}); });
    clock.runUntilIdle();
    switcher.typing().setBuf("abc");
    switcher.typing().setBufStart(LayoutSwitcher::BufStart::click);
    switcher.manual().handleDoubleShift();
    EXPECT_EQ(logLinesStarting("layout: double Shift → manual converter (word from layer memory)").size(),
              row.own ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ManualOwnWordTest,
    ::testing::Values(OwnWordRow{"theWholeField", "abc", true}, OwnWordRow{"afterASpace", "x abc", true},
                      OwnWordRow{"afterALetter", "xabc", false},
                      OwnWordRow{"afterTheLastUnitOfAPair", "x\U0001F3FFabc", true},
                      OwnWordRow{"afterTheLastCharacterBeforeThePairs", "x\uD7FFabc", false},
                      OwnWordRow{"afterTheFirstCharacterAfterThePairs", "x\uE000abc", false}),
    [](const ::testing::TestParamInfo<OwnWordRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace marlet
