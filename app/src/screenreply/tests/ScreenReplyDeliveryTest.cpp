/*
 * Exercises the choice between pasting a finished reply into the focused field and showing it in a
 * preview. A table test drives the decision itself with hand-built snapshots. The fixture tests
 * then check what feeds it: the stored setting, and a probe that reads the frontmost pid and the
 * focused element of a simulated application. The last two tests make that application or its
 * focused element slow to answer and bound, on the active clock, how long one probe may take.
 */
#include "screenreply/ScreenReplyDelivery.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

constexpr int deliveryTarget = 4242;

TEST(ScreenReplyDeliveryDecision, EachReasonIsTheFirstThatApplies) {
    // The fields are the frontmost pid, whether the focus is editable text and whether it is a
    // secure field, so this snapshot passes each snapshot check.
    const FocusedFieldSnapshot perfect{deliveryTarget, true, false};
    struct Case {
        bool enabled;
        FocusedFieldSnapshot snapshot;
        bool needsConfirmation;
        bool isEmpty;
        std::string reason;
    };
    // Two rows fail more than one check and so pin the order: the second has everything wrong and
    // still reports the setting, and {4242, false, true} reports the missing text field, not the
    // password, because editability is asked before secrecy.
    const Case cases[] = {
        {false, perfect, false, false, "setting is off"},
        {false, {}, true, true, "setting is off"},
        {true, perfect, false, true, "model returned an empty reply — not going to the field"},
        {true, {std::nullopt, true, false}, false, false, "cannot see which app is frontmost"},
        {true, {77, true, false}, false, false, "another app is frontmost (pid 77 instead of 4242)"},
        {true, {deliveryTarget, false, false}, false, false, "cursor is not in a text field"},
        {true, {deliveryTarget, false, true}, false, false, "cursor is not in a text field"},
        {true, {deliveryTarget, true, true}, false, false, "focus is in a password field"},
        {true, perfect, true, false, "reply has a warning — read before paste"},
        {true, perfect, false, false, "pasting straight into the field"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenReplyDeliveryDecision::reason(c.enabled, deliveryTarget, c.snapshot,
                                                      c.needsConfirmation, c.isEmpty),
                  c.reason);
        // The expected verdict is derived from the expected reason, so a reason and a decision
        // that disagree fail the same row.
        const bool inserts = c.reason == "pasting straight into the field";
        EXPECT_EQ(ScreenReplyDeliveryDecision::decide(c.enabled, deliveryTarget, c.snapshot,
                                                      c.needsConfirmation, c.isEmpty),
                  inserts ? ScreenReplyDelivery::insertIntoField : ScreenReplyDelivery::preview)
            << c.reason;
    }
}

class ScreenReplyDeliveryTest : public testing::AppTest {};

TEST_F(ScreenReplyDeliveryTest, TheSettingIsOnUntilTurnedOff) {
    EXPECT_TRUE(ScreenReplyAutoInsertPolicy::isEnabled());
    ScreenReplyAutoInsertPolicy::setEnabled(false);
    EXPECT_FALSE(ScreenReplyAutoInsertPolicy::isEnabled());
    // The raw key is read as well, since a policy that kept the value only in memory would pass
    // the check above.
    EXPECT_EQ(platform::Defaults::standard().boolValue("screenReply.autoInsertIntoField"), false);
    EXPECT_EQ(logCount("Screen reply: direct paste into the field off"), 1);
    ScreenReplyAutoInsertPolicy::setEnabled(true);
    EXPECT_EQ(logCount("Screen reply: direct paste into the field on"), 1);
}

TEST_F(ScreenReplyDeliveryTest, TheProbeReadsTheTargetsFocusedElement) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    EXPECT_EQ(FocusedFieldProbe::snapshot(editor.pid()), (FocusedFieldSnapshot{editor.pid(), true, false}));

    // The field stays editable while its secure mark is reported too. That pair is what leads the
    // decision to the password reason.
    auto secure = platform::TextField::make({.secure = true});
    editor.app->modify([&] { editor.app->accessibilityRoot()->children().front()->addChild(secure); });
    editor.app->focus(secure);
    EXPECT_EQ(FocusedFieldProbe::snapshot(editor.pid()), (FocusedFieldSnapshot{editor.pid(), true, true}))
        << "a secure subrole alone marks the field";

    // Here the role alone marks the field secure, and the explicit AXIsEditable of false keeps it
    // from counting as editable.
    auto byRole = platform::AXNode::make("AXSecureTextField");
    byRole->set("AXIsEditable", false);
    editor.app->modify([&] { editor.app->accessibilityRoot()->children().front()->addChild(byRole); });
    editor.app->focus(byRole);
    EXPECT_EQ(FocusedFieldProbe::snapshot(editor.pid()), (FocusedFieldSnapshot{editor.pid(), false, true}));

    // A group is no text role, so only the settable selection range can make it editable; an empty
    // range {0, 0} is enough.
    auto settable = platform::AXNode::make("AXGroup");
    settable->set("AXSelectedTextRange",
                  platform::AXValue(platform::AXValue::Variant(platform::AXRange{0, 0})));
    settable->setSettable("AXSelectedTextRange", true);
    editor.app->modify([&] { editor.app->accessibilityRoot()->children().front()->addChild(settable); });
    editor.app->focus(settable);
    EXPECT_TRUE(FocusedFieldProbe::snapshot(editor.pid()).isEditableTextField)
        << "a settable selection counts as editable";

    // The probe is still asked about the editor, yet it reports the other pid: the frontmost
    // application is read independently of the target, and the decision compares the two.
    auto other = launch("com.apple.Safari", "Safari");
    EXPECT_EQ(FocusedFieldProbe::snapshot(editor.pid()).frontmostPID, other->pid());
}

TEST_F(ScreenReplyDeliveryTest, AnApplicationThatDoesNotAnswerHoldsTheProbeBriefly) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    editor.app->setAccessibilityLatency(30);
    const double start = platform::Clock::active().uptime();
    // A read that gets no answer must come back as "not editable", which the decision turns into a
    // preview.
    const auto snapshot = FocusedFieldProbe::snapshot(editor.pid());
    EXPECT_FALSE(snapshot.isEditableTextField);
    EXPECT_LE(platform::Clock::active().uptime() - start, 0.61) << "the focused element is never reached";
}

TEST_F(ScreenReplyDeliveryTest, AFocusedElementThatDoesNotAnswerHoldsEachReadBriefly) {
    auto editor = launchEditor("com.apple.TextEdit", "TextEdit");
    // The application itself answers here, so the element is found and the pid is known; only the
    // reads of the element's own attributes run out, and both flags fall to false.
    editor.app->modify([&] { editor.app->focusedElement()->setLatency(30); });
    const double start = platform::Clock::active().uptime();
    const auto snapshot = FocusedFieldProbe::snapshot(editor.pid());
    EXPECT_EQ(snapshot, (FocusedFieldSnapshot{editor.pid(), false, false}));
    // Four reads of the element, none waiting longer than the probe's timeout.
    EXPECT_LE(platform::Clock::active().uptime() - start, 4 * FocusedFieldProbe::timeoutSeconds + 0.01);
}

} // namespace
} // namespace marlet
