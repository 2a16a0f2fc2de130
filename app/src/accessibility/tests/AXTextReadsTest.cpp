#include "accessibility/AXText.hpp"
#include "accessibility/AccessibilityGrant.hpp"
#include "accessibility/ComposeStage.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

using platform::AXError;
using platform::AXRange;
using platform::AXResult;
using platform::AXValue;
using platform::Rect;
using platform::TextField;

class AXTextReadsTest : public testing::AppTest {
protected:
    Editor editor = launchEditor("com.example.Notes", "Notes");
    AXText::Element field = editor.field->element();
};

TEST_F(AXTextReadsTest, EditableFallsBackToASettableRange) {
    EXPECT_TRUE(AXText::isEditable(field));
    modify(editor, [](TextField& f) { f.set("AXIsEditable", AXValue(false)); });
    EXPECT_FALSE(AXText::isEditable(field));
    modify(editor, [](TextField& f) {
        f.unset("AXIsEditable");
        f.fail("AXSelectedTextRange", AXError::cannotComplete);
    });
    EXPECT_FALSE(AXText::isEditable(field));
}

TEST_F(AXTextReadsTest, APlaceholderIsReportedWithItsKindAndLength) {
    struct Report {
        std::int32_t error;
        std::string kind;
        std::int64_t length;
        bool equals;
        bool operator==(const Report&) const = default;
    };
    auto read = [&](std::optional<std::string> expected) {
        Report report{};
        auto text = AXText::readPlaceholder(field, expected,
                                            [&](std::int32_t e, std::string_view k, std::int64_t l, bool q) {
                                                report = Report{e, std::string(k), l, q};
                                            });
        return std::pair(text, report);
    };
    EXPECT_EQ(read("Search"), (std::pair(std::optional<std::string>(), Report{-25212, "nil", -1, false})));
    modify(editor, [](TextField& f) { f.setPlaceholder(""); });
    EXPECT_EQ(read(""), (std::pair(std::optional<std::string>(""), Report{0, "string", 0, false})));
    modify(editor, [](TextField& f) { f.setPlaceholder("Søk"); });
    EXPECT_EQ(read("Søk"), (std::pair(std::optional<std::string>("Søk"), Report{0, "string", 3, true})));
}

TEST_F(AXTextReadsTest, BoundsThatAreNullOrInfiniteAreRejected) {
    // A field whose bounds answer is scripted.
    class BoundsField : public TextField {
    public:
        Rect answer;
        BoundsField() : TextField(Options{.value = "abc"}) {}
        AXResult<AXValue> readParameterized(std::string_view, const AXValue&) override {
            return AXValue(answer);
        }
    };
    auto bounds = std::make_shared<BoundsField>();
    auto other = launchEditor("com.example.Bounds", "Bounds", bounds);
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double max = std::numeric_limits<double>::max();
    for (Rect rect :
         {Rect{{inf, inf}, {0, 0}}, Rect{{-max / 2, -max / 2}, {max, max}}, Rect{{0, 0}, {inf, 10}}}) {
        bounds->answer = rect;
        EXPECT_EQ(AXText::boundsForRange(bounds->element(), 0, 1), std::nullopt);
    }
    bounds->answer = Rect{{10, 20}, {8, 16}};
    EXPECT_EQ(AXText::boundsForRange(bounds->element(), 0, 1), bounds->answer);
}

TEST_F(AXTextReadsTest, WritabilityNamesEachSettableAttribute) {
    modify(editor, [](TextField& f) { f.setSettable("AXSelectedText", false); });
    EXPECT_EQ(AXText::writabilitySummary(field), "write: value yes, selected text no, range yes");
    EXPECT_TRUE(AXText::canWriteText(field));
    modify(editor, [](TextField& f) { f.setSecure(true); });
    EXPECT_FALSE(AXText::canWriteText(field));
}

TEST_F(AXTextReadsTest, WithoutTrustNothingIsAsked) {
    desktop.permissions().setAccessibilityTrusted(false);
    AccessibilityGrant::shared().refresh(false);
    int asked = desktop.accessibility().questionsAsked();
    EXPECT_EQ(AXText::focusedElementOfApp(editor.pid()).error, -25211);
    EXPECT_EQ(AXText::systemWideFocusedElement(AXCallSite{"Marlet/Test", "test()", 1}), std::nullopt);
    EXPECT_EQ(desktop.accessibility().questionsAsked(), asked);
}

TEST_F(AXTextReadsTest, TheComposeStageAnswersForTheField) {
    modify(editor, [](TextField& f) { f.setSecure(true); });
    auto stage = std::make_shared<ComposeStage>("com.apple.keylayout.US");
    stage->virtualField = true;
    stage->virtualTerminalInput = true;
    stage->insertText("a😀b", "human");
    ComposeStage::setCurrent(stage);
    ComposeStage::setActive(true);
    ComposeStage::setActive(false); // the switch stays on
    EXPECT_FALSE(AXText::isSecureField(field));
    EXPECT_TRUE(AXText::isEditable(field));
    EXPECT_TRUE(AXText::isTerminalTextArea(field));
    EXPECT_EQ(AXText::readValue(field), "a😀b");
    EXPECT_EQ(AXText::selectedRange(field), (AXRange{4, 0}));
    EXPECT_EQ(AXText::readSelectedText(field), std::nullopt);
    EXPECT_TRUE(AXText::setSelectedRange(field, 2, 5));
    EXPECT_EQ(AXText::selectedRange(field), (AXRange{3, 0})); // inside the emoji: after it
}

} // namespace
} // namespace marlet
