// Selecting exact ranges of the stand-in editor's field: through the selected-range attribute, and
// with arrow keys where the field ignores or refuses it.
#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "polish/PolishAX.hpp"
#include "polish/tests/PolishLaunchTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::Not;
using PolishAX::RangeSelect;

class PolishAXSelectionTest : public marlet::testing::PolishLaunchTest {
protected:
    void SetUp() override {
        PolishLaunchTest::SetUp();
        launchForPolish();
    }
    void show(std::string value, platform::AXRange selection) {
        editor->modify([&] {
            field->setValue(std::move(value));
            field->select(selection);
        });
        clock.runUntilIdle();
        markLog();
    }
    RangeSelect selectRange(std::int64_t location, std::int64_t length, bool allowKeys = true) {
        const auto element = AXText::focusedElementNoTimeout(AXCallSite{"PolishAXSelectionTest", "selectRange", 0});
        EXPECT_TRUE(element.has_value());
        return element ? PolishAX::selectRangeViaAX(switcher, *element, location, length, "polish/ax", allowKeys)
                       : RangeSelect::refused;
    }
    std::int64_t keysSent() {
        const auto all = logLinesStarting("");
        return std::count_if(all.begin() + static_cast<std::ptrdiff_t>(std::min(logMark, all.size())), all.end(),
                             [](const std::string& l) { return l.starts_with("send-key"); });
    }
    platform::AXRange selection() { return field->selection(); }
};

TEST_F(PolishAXSelectionTest, TheSelectedRangeAttributeSelectsTheClampedRange) {
    show("один два три", {0, 0});
    EXPECT_EQ(selectRange(5, 40), RangeSelect::done);
    EXPECT_EQ(selection(), (platform::AXRange{5, 7}));
    EXPECT_THAT(polishLines(), Contains("polish/ax: range clamped to the field (asked 5+40, field 12 chars → 5+7)"));
    EXPECT_THAT(polishLines(), Contains("polish/selection: initial setter attempt=1 expected=5+7 AXcode=0"));

    show("один два три", {2, 0});
    EXPECT_EQ(selectRange(12, 3), RangeSelect::empty);
    EXPECT_EQ(selection(), (platform::AXRange{2, 0}));
    EXPECT_THAT(polishLines(), Contains("polish/ax: after clamping to the field (12 chars) nothing to select — refused"));

    show("один два три", {5, 3});
    EXPECT_EQ(selectRange(5, 3), RangeSelect::done);
    EXPECT_THAT(polishLines(), Contains("polish/ax: range 5+3 already selected by the person — not touching"));
    EXPECT_THAT(polishLines(), Not(Contains(::testing::StartsWith("polish/selection:"))));

    // The attribute lags a read, but the selected text is already the asked one.
    field->setStaleRangeReads(1);
    show("один два три", {0, 0});
    EXPECT_EQ(selectRange(0, 4), RangeSelect::done);
    EXPECT_EQ(selection(), (platform::AXRange{0, 4}));
    EXPECT_EQ(std::ranges::count_if(polishLines(), [](const std::string& l) { return l.starts_with("polish/selection"); }), 1);
    EXPECT_EQ(keysSent(), 0);
}

TEST_F(PolishAXSelectionTest, AFieldThatIgnoresOrRefusesTheAttributeIsSelectedWithVerifiedKeys) {
    field->setWritesIgnored(true);
    show("первое второе третье", {20, 0});
    EXPECT_EQ(selectRange(7, 6), RangeSelect::done);
    EXPECT_EQ(selection(), (platform::AXRange{7, 6}));
    EXPECT_EQ(std::ranges::count_if(polishLines(), [](const std::string& l) { return l.starts_with("polish/selection"); }), 3);
    EXPECT_THAT(polishLines(), Contains("polish/ax: selection did not set (asked 7+6, field has 20+0, field 20 chars) — "
                                        "range INSIDE the field: the app confirmed the write and did not move the selection"));
    EXPECT_THAT(polishLines(), Contains("polish/ax: selected 6 chars with keys (13 presses), text verified"));

    // The refused setter ends the attempts at once; the person's selection is collapsed first.
    field->setWritesIgnored(false);
    field->setSettable("AXSelectedTextRange", false);
    show("первое второе третье", {0, 3});
    EXPECT_EQ(selectRange(14, 6), RangeSelect::done);
    EXPECT_EQ(selection(), (platform::AXRange{14, 6}));
    EXPECT_THAT(polishLines(), Contains("polish/ax: field does not accept range selection (attempt 1)"));
    EXPECT_THAT(polishLines(), Contains("polish/ax: selected 6 chars with keys (23 presses), text verified"));

    show("первое второе третье", {20, 0});
    EXPECT_EQ(selectRange(7, 6, false), RangeSelect::refused) << "keys not allowed";
    EXPECT_EQ(keysSent(), 0);
}

TEST_F(PolishAXSelectionTest, ACaretReadOneOffIsRecountedFromTheRealOne) {
    field->setSettable("AXSelectedTextRange", false);
    field->setRangeReadSkew(-1);
    show("первое второе третье", {13, 0});
    EXPECT_EQ(selectRange(0, 6), RangeSelect::done);
    EXPECT_EQ(selection(), (platform::AXRange{0, 6})) << ::testing::PrintToString(polishLines());
    EXPECT_THAT(polishLines(), Contains("polish/ax: caret lagged by 1 chars (tree gave 12, actual 7) — repeating the selection"));
}

TEST_F(PolishAXSelectionTest, KeysAreNeverPressedForWhatTheyCannotSelectSafely) {
    field->setSettable("AXSelectedTextRange", false);
    struct Case {
        std::string value;
        platform::AXRange caret;
        std::pair<std::int64_t, std::int64_t> range;
        std::string line;
    };
    const std::string long400(396, 'x'); // with " abc", 400 characters
    for (const Case& c : std::vector<Case>{
             {long400 + " abc", {0, 0}, {399, 1}, "polish/ax: selection needs 401 keys — above the cap 400, not selecting with keys"},
             {long400 + " abc", {1, 0}, {399, 1}, ""},
             {"abc שלום def", {0, 0}, {0, 3}, "polish/ax: key selection refused (rtl-visual-order); selection left intact"},
             {"a e\u0301 b", {0, 0}, {0, 3}, "polish/ax: key selection refused (unproven-character-boundary); selection left intact"},
         }) {
        show(c.value, c.caret);
        const std::int64_t before = keysSent();
        const RangeSelect result = selectRange(c.range.first, c.range.second);
        if (c.line.empty()) {
            EXPECT_EQ(result, RangeSelect::done) << ::testing::PrintToString(polishLines());
            EXPECT_EQ(keysSent() - before, 400);
            continue;
        }
        EXPECT_EQ(result, RangeSelect::refused) << c.line;
        EXPECT_THAT(polishLines(), Contains(c.line));
        EXPECT_EQ(keysSent(), before) << c.line;
        EXPECT_EQ(selection(), c.caret) << c.line;
    }
}

TEST_F(PolishAXSelectionTest, TheParagraphAtTheCaretIsSelectedForTheClipboardRoute) {
    show("первая\nвторая строка\n\nчетвёртая", {10, 0});
    EXPECT_EQ(PolishAX::polishSelectParagraphViaAX(switcher), PolishAX::ParagraphSelect::done);
    EXPECT_EQ(selection(), (platform::AXRange{7, 13}));
    show("первая\nвторая строка\n\nчетвёртая", {21, 0});
    EXPECT_EQ(PolishAX::polishSelectParagraphViaAX(switcher), PolishAX::ParagraphSelect::refused);
    EXPECT_THAT(polishLines(), Contains("polish: paragraph around the caret is empty — arrows cannot fix that"));
    editor->modify([&] { field->setSecure(true); });
    EXPECT_EQ(PolishAX::polishSelectParagraphViaAX(switcher), PolishAX::ParagraphSelect::noField);
}

} // namespace
} // namespace marlet
