// Putting the stand-in editor's field back after a polish packet landed wrong: one packet of keys
// when the caret stands right behind the one stretch that differs, nothing otherwise.
#include "polish/PolishRestore.hpp"

#include "polish/tests/PolishTypedEditTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class PolishRestoreTest : public marlet::testing::PolishTypedEditTest {
protected:
    // Runs the app's queues until idle before returning, so that the typed keys have reached the
    // field when the caller reads it.
    bool restore(const std::string& before) {
        const auto element = AXText::focusedElementNoTimeout(AXCallSite{"PolishRestoreTest", "restore", 0});
        EXPECT_TRUE(element.has_value());
        const bool restored = element && PolishRestore::restoreMissedLanding(switcher, *element, before, "polish/ax");
        clock.runUntilIdle();
        return restored;
    }
};

// The stretch is what remains between the common start and the common end. In the first row that
// is "два ", characters 5 to 9, and the caret at 9 stands right behind it, so four characters are
// erased. In the fourth row "xc" ends at 5 but the caret is at 4, and in the fifth a selection
// replaces the caret; both are refused. The last row would need 201 erasures, too many for one
// packet. An intact text counts as restored without any typing.
TEST_F(PolishRestoreTest, OnlyTheStretchRightBeforeTheCaretIsTypedBack) {
    struct Row {
        std::string value;
        platform::AXRange selection;
        std::string before;
        bool restored;
        std::string after;
        std::string line;
    };
    const std::string long201(201, 'x');
    for (const Row& row : std::vector<Row>{
             {"один два три", {9, 0}, "один три", true, "один три", "polish/ax: correction landed wrong — restored it (erase 4, type 0)"},
             {"abcxc", {3, 0}, "abxc", true, "abxc", "polish/ax: correction landed wrong — restored it (erase 1, type 0)"},
             {"abc", {3, 0}, "abc", true, "abc", "polish/ax: did not land, but the text is intact — simply no correction"},
             {"abcxc", {4, 0}, "abc", false, "abcxc", "polish/ax: did not land, but the caret is not at the breakage — not touching"},
             {"abcxc", {3, 2}, "abc", false, "abcxc", "polish/ax: did not land, but the caret is not at the breakage — not touching"},
             {"a" + long201, {202, 0}, "a", false, "a" + long201, "polish/ax: did not land, and one packet cannot restore it — leaving as is"},
         }) {
        editor->modify([&] {
            field->setValue(row.value);
            field->select(row.selection);
        });
        clock.runUntilIdle();
        markLog();
        EXPECT_EQ(restore(row.before), row.restored) << row.line;
        EXPECT_EQ(field->value(), row.after) << row.line;
        EXPECT_THAT(polishLines(), ElementsAre(row.line));
    }
}

TEST_F(PolishRestoreTest, AnUnreadableFieldIsLeftAlone) {
    // The caret stands right behind the extra "xc", so the text could be restored; the failing
    // read alone prevents it.
    show("abcxc", 5);
    editor->modify([&] { field->fail("AXValue", platform::AXError::cannotComplete); });
    EXPECT_FALSE(restore("abc"));
    EXPECT_EQ(field->value(), "abcxc");
    EXPECT_THAT(polishLines(), ElementsAre("polish/ax: did not land and the field is unreadable — cannot restore it"));
}

} // namespace
} // namespace marlet
