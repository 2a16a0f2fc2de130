// The bounded reads that prove a field before a paste over its selection: the field check's stages
// against the stand-in editor, and the sample of its selection.
#include "keyexit/PolishSelectionConfirmationReader.hpp"

#include "delivery/tests/DeliveryTest.hpp"
#include "platform/desktop/Desktop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <utility>

namespace marlet {
namespace {

namespace Reader = PolishSelectionConfirmationReader;
using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

// A field that brings another application to the front while its editability is read, as when the
// person switches applications in the middle of the check.
class FieldLosingTheFront : public platform::TextField {
public:
    using TextField::TextField;
    std::optional<int> bringsForward;

    platform::AXResult<platform::AXValue> read(std::string_view name) override {
        if (name == "AXIsEditable" && bringsForward) {
            platform::Desktop::current().workspace().activate(*std::exchange(bringsForward, std::nullopt));
        }
        return TextField::read(name);
    }
};

class PolishSelectionConfirmationReaderTest : public marlet::testing::DeliveryTest {
protected:
    void SetUp() override {
        editor = editorWith("один два три", 0);
        modify(editor, [](platform::TextField& f) { f.select({5, 3}); });
        element = editor.field->element();
        mark = logLines().size();
    }
    std::vector<std::string> fieldLines() {
        std::vector<std::string> lines;
        const auto all = logLines();
        for (std::size_t i = mark; i < all.size(); ++i) {
            if (all[i].starts_with("polish/field:")) {
                lines.push_back(all[i]);
            }
        }
        mark = all.size();
        return lines;
    }
    bool confirm(double ahead = 0.4) {
        return Reader::confirmField(element, editor.pid(), systemUptimeNow() + ahead);
    }

    Editor editor;
    platform::AXElement element;
    std::size_t mark = 0;
};

TEST_F(PolishSelectionConfirmationReaderTest, APlainFieldPassesEveryStageAndItsTimeoutComesBack) {
    ASSERT_TRUE(confirm());
    EXPECT_THAT(fieldLines(),
                ::testing::ElementsAre(
                    "polish/field: metadata response attribute=AXRole AXcode=0 shape=string",
                    "polish/field: metadata response attribute=AXSubrole AXcode=-25212 shape=nil",
                    "polish/field: optional metadata absent attribute=AXSubrole AXcode=-25212",
                    "polish/field: security role=text-area subrole=absent",
                    "polish/field: editable response AXcode=-25205 shape=nil",
                    "polish/field: selection-settable editableAXcode=-25205 AXcode=0 settable=true",
                    "polish/field: focus response AXcode=0 shape=element exact=true"));
    EXPECT_FLOAT_EQ(element.messagingTimeout(), Reader::standardTimeout);

    modify(editor, [](platform::TextField& f) { f.set("AXIsEditable", platform::AXValue(true)); });
    EXPECT_TRUE(confirm());
    EXPECT_THAT(fieldLines(), Contains("polish/field: editable response AXcode=0 shape=boolean"));

    // Editability without a value counts as missing, as an unsupported one does.
    modify(editor, [](platform::TextField& f) { f.fail("AXIsEditable", platform::AXError::noValue); });
    EXPECT_TRUE(confirm());
    EXPECT_THAT(fieldLines(), Contains("polish/field: selection-settable editableAXcode=-25212 AXcode=0 settable=true"));
}

TEST_F(PolishSelectionConfirmationReaderTest, EachRefusalNamesItsStage) {
    struct Row {
        const char* name;
        std::function<void(platform::TextField&)> script;
        std::string stage;
        std::string line; // a line the stage writes before it refuses
    };
    const Row rows[] = {
        {"a secure subrole", [](platform::TextField& f) { f.setSecure(true); }, "secure-or-unreadable-metadata",
         "polish/field: security role=text-area subrole=secure-text-field"},
        {"a role without value", [](platform::TextField& f) { f.fail("AXRole", platform::AXError::noValue); },
         "secure-or-unreadable-metadata",
         "polish/field: metadata unavailable attribute=AXRole AXcode=-25212 string=false"},
        {"not editable", [](platform::TextField& f) { f.set("AXIsEditable", platform::AXValue(false)); },
         "not-editable", "polish/field: editable response AXcode=0 shape=boolean"},
        {"no editability and a range that cannot be set",
         [](platform::TextField& f) { f.setSettable("AXSelectedTextRange", false); }, "not-editable",
         "polish/field: selection-settable editableAXcode=-25205 AXcode=0 settable=false"},
        {"editability as a number", [](platform::TextField& f) { f.set("AXIsEditable", platform::AXValue(1)); },
         "editable-unavailable", "polish/field: editable unavailable AXcode=0 bool=false"},
        {"editability unanswered", [](platform::TextField& f) { f.fail("AXIsEditable", platform::AXError::cannotComplete); },
         "editable-unavailable", "polish/field: editable unavailable AXcode=-25204 bool=false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        modify(editor, row.script);
        EXPECT_FALSE(confirm());
        const auto lines = fieldLines();
        EXPECT_THAT(lines, Contains(row.line));
        EXPECT_THAT(lines, Contains(StartsWith("polish/field: refused stage=" + row.stage + " remainingMs=")));
        if (row.stage == "secure-or-unreadable-metadata") {
            EXPECT_THAT(lines, Not(Contains(StartsWith("polish/field: editable")))) << "no editability request";
        }
        EXPECT_FLOAT_EQ(element.messagingTimeout(), Reader::standardTimeout);
    }
}

TEST_F(PolishSelectionConfirmationReaderTest, TheFocusMustBeTheFieldItselfOfTheFrontmostApplication) {
    editor.app->modify([&] { editor.app->accessibilityRoot()->setFocusAnswersParent(true); });
    EXPECT_FALSE(confirm());
    auto lines = fieldLines();
    EXPECT_THAT(lines, Contains("polish/field: focus response AXcode=0 shape=element exact=false"));
    EXPECT_THAT(lines, Contains("polish/field: exact focus refused AXcode=0 element=true"));
    EXPECT_THAT(lines, Contains(StartsWith("polish/field: refused stage=exact-focus remainingMs=")));
    editor.app->modify([&] { editor.app->accessibilityRoot()->setFocusAnswersParent(false); });

    Editor other = launchEditor("com.example.Other", "Other");
    clock.runUntilIdle();
    EXPECT_FALSE(confirm());
    EXPECT_THAT(fieldLines(), ::testing::ElementsAre(StartsWith("polish/field: refused stage=frontmost-pid ")));

    // The front changes after the first look: the focus is still exact, the last look refuses.
    const auto losing = std::make_shared<FieldLosingTheFront>(platform::TextField::Options{.multiline = true});
    Editor front = launchEditor("com.example.Front", "Front", losing);
    clock.runUntilIdle();
    losing->bringsForward = other.pid();
    EXPECT_FALSE(Reader::confirmField(losing->element(), front.pid(), systemUptimeNow() + 0.4));
    const auto afterFocus = fieldLines();
    EXPECT_THAT(afterFocus, Contains("polish/field: focus response AXcode=0 shape=element exact=true"));
    EXPECT_THAT(afterFocus, Contains(StartsWith("polish/field: refused stage=frontmost-pid-after-focus ")));

    bool offMain = true;
    std::thread([&] { offMain = Reader::confirmField(element, editor.pid(), systemUptimeNow() + 1); })
        .join();
    EXPECT_FALSE(offMain);
    EXPECT_THAT(fieldLines(), Contains(StartsWith("polish/field: refused stage=not-main ")));
}

TEST_F(PolishSelectionConfirmationReaderTest, ADeadlineAlreadyPassedMakesTheMetadataUnavailable) {
    EXPECT_FALSE(confirm(-0.0505));
    EXPECT_THAT(fieldLines(), ::testing::ElementsAre("polish/field: metadata deadline attribute=AXRole",
                                                     "polish/field: metadata deadline attribute=AXSubrole",
                                                     "polish/field: security role=unavailable subrole=unavailable",
                                                     "polish/field: refused stage=secure-or-unreadable-metadata "
                                                     "remainingMs=-50"));
}

TEST_F(PolishSelectionConfirmationReaderTest, ASampleComparesTheSelectionAndTheValueWithinTheDeadline) {
    const auto sample = Reader::sample(element, "два", "один два три", systemUptimeNow() + 0.4);
    EXPECT_EQ(sample.range, (platform::AXRange{5, 3}));
    EXPECT_TRUE(sample.selectedTextMatches);
    EXPECT_TRUE(sample.wholeValueMatches);
    const auto other = Reader::sample(element, "три", "один два", systemUptimeNow() + 0.4);
    EXPECT_EQ(other.range, (platform::AXRange{5, 3}));
    EXPECT_FALSE(other.selectedTextMatches);
    EXPECT_FALSE(other.wholeValueMatches);

    // Each read takes 0.03 s: the second one runs out of time.
    modify(editor, [](platform::TextField& f) { f.setLatency(0.03); });
    const double start = systemUptimeNow();
    const auto late = Reader::sample(element, "два", "один два три", start + 0.05);
    EXPECT_FALSE(late.isExact({5, 3}));
    EXPECT_FALSE(late.selectedTextMatches || late.wholeValueMatches);
    EXPECT_NEAR(systemUptimeNow() - start, 0.05, 1e-6) << "no read waits past the deadline";
    EXPECT_FLOAT_EQ(element.messagingTimeout(), Reader::standardTimeout);
    EXPECT_THAT(fieldLines(), ::testing::IsEmpty()) << "sampling writes no line";
}

} // namespace
} // namespace marlet
