/*
 * Checks how the quick menu's style and hidden sections are stored and read back, which sections
 * and buttons the compact menu shows, and how the strip shares out its width. The first two tests
 * write through the standard defaults and compare both the stored values and the log. The others
 * call functions that work from their arguments alone.
 */
#include "quick/QuickMenuStyle.hpp"

#include "platform/foundation/Defaults.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/QuickStripLayout.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

using Kind = QuickPanelState::FlyoutKind;
using QuickMenuStyleTest = marlet::testing::AppTest;

TEST_F(QuickMenuStyleTest, TheStoredStyleReadsAsStripUnlessItNamesAStyle) {
    auto& defaults = platform::Defaults::standard();
    // Nothing is stored yet, so this is the default.
    EXPECT_EQ(QuickMenuStyles::stored(), QuickMenuStyle::strip);
    (void)defaults.set(QuickMenuStyles::storedKey, "Wings");
    // The stored "Wings" differs from the style's name only by its capital, so names are matched
    // with regard to case and an unknown one reads as strip.
    EXPECT_EQ(QuickMenuStyles::stored(), QuickMenuStyle::strip);
    QuickMenuStyles::store(QuickMenuStyle::wings);
    EXPECT_EQ(QuickMenuStyles::stored(), QuickMenuStyle::wings);
    EXPECT_EQ(logCount("hover menu: selected wings"), 1);

    // Wings give way to the strip in both bottom corners. Only the answer changes: the stored
    // choice stays wings and applies again at the top.
    EXPECT_EQ(QuickMenuStyles::effective(QuickMenuStyle::wings, DropPlacement::bottomLeft),
              QuickMenuStyle::strip);
    EXPECT_EQ(QuickMenuStyles::effective(QuickMenuStyle::wings, DropPlacement::bottomRight),
              QuickMenuStyle::strip);
    EXPECT_EQ(QuickMenuStyles::effective(QuickMenuStyle::wings, DropPlacement::top), QuickMenuStyle::wings);
    EXPECT_EQ(QuickMenuStyles::effective(QuickMenuStyle::full, DropPlacement::bottomLeft),
              QuickMenuStyle::full);
    EXPECT_FALSE(QuickMenuStyles::isCompact(QuickMenuStyle::full));
    EXPECT_TRUE(QuickMenuStyles::isCompact(QuickMenuStyle::wings));
}

TEST_F(QuickMenuStyleTest, OnlyTheThreeHideableSectionsAreStoredInTheirOrder) {
    auto& defaults = platform::Defaults::standard();
    // History and power cannot be hidden. The calls write nothing, so the key is still absent
    // afterwards.
    QuickMenuSections::setHidden(Kind::history, true, defaults);
    QuickMenuSections::setHidden(Kind::power, true, defaults);
    EXPECT_FALSE(defaults.object(QuickMenuSections::hiddenKey));
    QuickMenuSections::setHidden(Kind::meetings, true, defaults);
    QuickMenuSections::setHidden(Kind::clips, true, defaults);
    // Meetings were hidden first, yet clips come first in the list: it keeps the sections' own
    // order, not the order of the calls.
    EXPECT_EQ(defaults.stringArray(QuickMenuSections::hiddenKey),
              (std::vector<std::string>{"clips", "meetings"}));
    QuickMenuSections::setHidden(Kind::clips, false, defaults);
    // The log does follow the calls, and the refused history and power left no line in it.
    EXPECT_EQ(
        logLinesStarting("hover menu: section"),
        (std::vector<std::string>{"hover menu: section meetings removed", "hover menu: section clips removed",
                                  "hover menu: section clips returned"}));

    (void)defaults.set(QuickMenuSections::hiddenKey,
                       platform::Defaults::Array{"history", "bogus", "cloudActions"});
    // Reading filters the stored names too: "history" cannot be hidden and "bogus" is no section,
    // so only cloudActions is left.
    EXPECT_EQ(QuickMenuSections::hiddenSections(defaults), std::set<Kind>{Kind::cloudActions});
}

TEST_F(QuickMenuStyleTest, TheCompactMenuShowsWhatIsOnAndARecordingKeepsMeetings) {
    // History is shown even with no feature on.
    EXPECT_EQ(QuickMenuSections::visibleFlyouts({}), std::vector<Kind>{Kind::history});
    EXPECT_EQ(QuickMenuSections::fixedButtonCount({}), 2);
    const QuickCompactFeatures all{true, true, true, true, true};
    EXPECT_EQ(QuickMenuSections::visibleFlyouts(all),
              (std::vector<Kind>{Kind::history, Kind::cloudActions, Kind::clips, Kind::meetings}));
    EXPECT_EQ(QuickMenuSections::fixedButtonCount(all), 4);
    EXPECT_TRUE(QuickMenuSections::showsMeetings(false, true, 0, true));
    EXPECT_FALSE(QuickMenuSections::showsMeetings(true, false, 3, true));
    EXPECT_TRUE(QuickMenuSections::showsMeetings(false, false, 1, false));
    EXPECT_FALSE(QuickMenuSections::cloudRepliesAvailable(false, true, true, true));
    // This call and the next differ only in the last argument, which is enough to turn the answer.
    EXPECT_TRUE(QuickMenuSections::cloudRepliesAvailable(true, false, true, true));
    EXPECT_FALSE(QuickMenuSections::cloudRepliesAvailable(true, false, true, false));
    EXPECT_FALSE(QuickMenuSections::showsRecordButton(false, true, true));
    EXPECT_TRUE(QuickMenuSections::showsRecordButton(true, false, true));
}

TEST_F(QuickMenuStyleTest, TheStripGivesTheInsertUnitTheRoomLeftWhenItFitsThePreview) {
    // Margins and fixed buttons take 114 of the 400, which leaves 286. Three units at their limit
    // of 46 use 138, and the remaining 148 go to the insert unit: 46 + 148 = 194.
    EXPECT_EQ(QuickStripLayout::compute(2, false, 3, 400, 1), (QuickStripLayout{46, 194, true}));
    // Here only 250 - 114 = 136 is left. Shared by three it gives about 45.3 each, below the limit
    // of 46, so nothing remains to widen the insert unit and the preview is dropped.
    const auto narrow = QuickStripLayout::compute(2, false, 3, 250, 1);
    EXPECT_FALSE(narrow.showsPreview);
    EXPECT_DOUBLE_EQ(narrow.unit, 136.0 / 3);
    EXPECT_DOUBLE_EQ(narrow.insertWidth, 136.0 / 3);
    // At scale 2 every margin doubles: room 800 - 32 - 18 - 168 - 10 = 572 over 4 units of at most 92.
    EXPECT_EQ(QuickStripLayout::compute(2, true, 3, 800, 2), (QuickStripLayout{92, 92 + 572 - 92 * 4, true}));
    // The fixed parts alone need more than 100, so the room is held at zero instead of giving
    // negative widths.
    EXPECT_EQ(QuickStripLayout::compute(4, true, 4, 100, 1), (QuickStripLayout{0, 0, false}))
        << "never negative";
}

} // namespace
