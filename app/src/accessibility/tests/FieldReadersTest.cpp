#include "accessibility/FocusedFieldReader.hpp"
#include "accessibility/TextMarkerFieldReader.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::AXRange;
using platform::AXResult;
using platform::AXValue;
using platform::TextField;

class FieldReadersTest : public testing::AppTest {
protected:
    static std::shared_ptr<TextField> webArea(std::string value) {
        return TextField::make(
            TextField::Options{.multiline = true, .value = std::move(value), .textMarkers = true});
    }
};

TEST_F(FieldReadersTest, TheFocusedFieldIsReadWithItsSelection) {
    auto editor = launchEditor("com.example.Notes", "Notes", TextField::make({.value = "привет мир"}));
    // Offset 7 with length 3 covers "мир", after the six letters of "привет" and the space.
    editor.app->modify([&] { editor.field->select(AXRange{7, 3}); });
    auto field = FocusedFieldReader::read(editor.pid(), 0.3f);
    ASSERT_TRUE(field);
    EXPECT_EQ(*field, (FocusedField{"привет мир", AXRange{7, 3}, editor.field->element(), std::nullopt}));
    EXPECT_FLOAT_EQ(field->element.messagingTimeout(), 0.3f);
    editor.app->focus(nullptr);
    EXPECT_EQ(FocusedFieldReader::read(editor.pid(), 0.3f), std::nullopt);
}

TEST_F(FieldReadersTest, TheCaretParagraphOfAWebAreaIsReadThroughMarkers) {
    auto editor = launchEditor("com.example.Web", "Web", webArea("first line\nsecond line\nthird"));
    // "first line" and its line break take 11 units, so caret 17 becomes 17 - 11 = 6 within
    // "second line". The later selection of 11 to 17 lies in the same paragraph but is not a
    // caret, and the reader gives nothing.
    editor.app->modify([&] { editor.field->select(AXRange{17, 0}); });
    auto field = TextMarkerFieldReader::read(editor.field->element(), 0.3f);
    ASSERT_TRUE(field);
    EXPECT_EQ(*field, (FocusedField{"second line", AXRange{6, 0}, editor.field->element(), "markers"}));
    editor.app->modify([&] { editor.field->select(AXRange{11, 6}); });
    EXPECT_EQ(TextMarkerFieldReader::read(editor.field->element(), 0.3f), std::nullopt);
}

TEST_F(FieldReadersTest, HalvesThatDoNotMakeTheParagraphGiveNothing) {
    // The paragraph changes between the read of its whole text and the reads of its halves.
    class ChangingArea : public TextField {
    public:
        ChangingArea() : TextField(Options{.value = "one two", .textMarkers = true}) {}
        AXResult<AXValue> readParameterized(std::string_view name, const AXValue& parameter) override {
            // Only string reads advance the counter, because the name is compared first. The first
            // gets the true "one two"; the second, a half, gets "one twos", so the halves can no
            // longer add up to the whole.
            if (name == "AXStringForTextMarkerRange" && ++stringReads == 2) {
                return AXValue("one twos");
            }
            return TextField::readParameterized(name, parameter);
        }
        int stringReads = 0;
    };
    auto area = std::make_shared<ChangingArea>();
    auto editor = launchEditor("com.example.Web", "Web", area);
    editor.app->modify([&] { area->select(AXRange{3, 0}); });
    EXPECT_EQ(TextMarkerFieldReader::read(area->element(), 0.3f), std::nullopt);
}

} // namespace
} // namespace marlet
