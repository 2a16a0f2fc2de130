#include "platform/desktop/AXApplicationNode.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "tests/support/DesktopTest.hpp"

#include <atomic>
#include <unistd.h>

namespace marlet::platform {
namespace {

// The members depend on their order: the editor must be launched before its focused field can be
// taken.
class AccessibilityTest : public testing::DesktopTest {
protected:
    Accessibility& ax = desktop.accessibility();
    std::shared_ptr<StandInApp> editor = launchTextEditor();
    std::shared_ptr<TextField> field = editor->focusedField();

    // Gives a null element when the read fails or the value is not an element, so tests check
    // isNull() instead of an error.
    AXElement focusedOf(const AXElement& app) {
        auto value = ax.copyAttributeValue(app, "AXFocusedUIElement");
        return value && value->is<AXElement>() ? *value->get<AXElement>() : AXElement();
    }
};

// Follows one text through writing, selecting and replacing, with emoji that take two UTF-16 units
// each, so counting code points or bytes would give other numbers.
TEST_F(AccessibilityTest, ReadsAndWritesTheFocusedFieldInUTF16Units) {
    AXElement app = ax.applicationElement(editor->pid());
    AXElement element = focusedOf(app);
    ASSERT_FALSE(element.isNull());
    EXPECT_EQ(element, field->element());
    EXPECT_EQ(*ax.pid(element), editor->pid());
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXRole"), AXValue("AXTextArea"));

    ASSERT_EQ(ax.setAttributeValue(element, "AXValue", AXValue("a😀 мир")), AXError::success);
    // The letter a is 1, the emoji 2, the space 1 and the Cyrillic word 3, which makes 7; the
    // caret lands at the end.
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXNumberOfCharacters"), AXValue(std::int64_t{7}));
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXSelectedTextRange"), AXValue(AXRange{7, 0}));
    // Offset 1 with length 2 covers exactly the emoji's surrogate pair.
    ASSERT_EQ(ax.setAttributeValue(element, "AXSelectedTextRange", AXValue(AXRange{1, 2})), AXError::success);
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXSelectedText"), AXValue("😀"));
    ASSERT_EQ(ax.setAttributeValue(element, "AXSelectedText", AXValue("🙂!")), AXError::success);
    EXPECT_EQ(editor->fieldValue(), "a🙂! мир");
    // The replacement is 3 units in place of 2, so the last word now starts at 5 instead of 4.
    EXPECT_EQ(*ax.copyParameterizedAttributeValue(element, "AXStringForRange", AXValue(AXRange{5, 3})),
              AXValue("мир"));
    auto bounds = ax.copyParameterizedAttributeValue(element, "AXBoundsForRange", AXValue(AXRange{5, 3}));
    ASSERT_TRUE(bounds && bounds->is<Rect>());
    EXPECT_EQ(bounds->get<Rect>()->size.width, 3 * TextField::characterWidth);
    // The text is now 8 units long, so a range from 8 to 10 runs past its end and is refused.
    EXPECT_EQ(ax.setAttributeValue(element, "AXSelectedTextRange", AXValue(AXRange{8, 2})),
              AXError::illegalArgument);
    // An attribute the field knows but has no value for answers differently from one it does not
    // know at all.
    EXPECT_EQ(ax.copyAttributeValue(element, "AXPlaceholderValue").error(), AXError::noValue);
    EXPECT_EQ(ax.copyAttributeValue(element, "AXFrobnicate").error(), AXError::attributeUnsupported);
    // Parents lead to the window and the application.
    auto parent = ax.copyAttributeValue(element, "AXWindow");
    ASSERT_TRUE(parent);
    EXPECT_EQ(*ax.copyAttributeValue(*parent->get<AXElement>(), "AXTitle"), AXValue("Untitled"));
}

// An answer that needs 0.3 seconds fails under a timeout of 0.25 and succeeds under 0.5.
TEST_F(AccessibilityTest, SlowApplicationsAnswerWithinTheElementsTimeoutOrCannotComplete) {
    AXElement app = ax.applicationElement(editor->pid());
    editor->setAccessibilityLatency(0.3);
    ASSERT_EQ(ax.setMessagingTimeout(app, 0.25f), AXError::success);
    double start = clock.uptime();
    EXPECT_EQ(ax.copyAttributeValue(app, "AXFocusedUIElement").error(), AXError::cannotComplete);
    // The failed call costs the timeout, not the full latency.
    EXPECT_NEAR(clock.uptime() - start, 0.25, 1e-6);

    ASSERT_EQ(ax.setMessagingTimeout(app, 0.5f), AXError::success);
    start = clock.uptime();
    EXPECT_FALSE(focusedOf(app).isNull());
    // A successful call costs the latency, not the timeout.
    EXPECT_NEAR(clock.uptime() - start, 0.3, 1e-6);

    // The global timeout applies to elements without one of their own.
    AXElement fresh = ax.applicationElement(editor->pid());
    // The limit set on the system-wide element is 0.2, below the editor's 0.3, so the new element
    // fails. It refers to the same application as app but does not take over the 0.5 set there.
    ASSERT_EQ(ax.setMessagingTimeout(ax.systemWideElement(), 0.2f), AXError::success);
    EXPECT_EQ(ax.copyAttributeValue(fresh, "AXRole").error(), AXError::cannotComplete);
    EXPECT_EQ(ax.setMessagingTimeout(fresh, -1.0f), AXError::illegalArgument);
}

// Latencies add up: 0.1 for the application and 0.3 for the field make 0.4 for a question to the
// field.
TEST_F(AccessibilityTest, ASlowElementAddsItsLatencyToItsApplications) {
    AXElement app = ax.applicationElement(editor->pid());
    AXElement element = focusedOf(app);
    editor->setAccessibilityLatency(0.1);
    // The field is changed inside modify, as the other tests do for an application's content.
    editor->modify([&] { field->setLatency(0.3); });
    ASSERT_EQ(ax.setMessagingTimeout(element, 1.0f), AXError::success);
    double start = clock.uptime();
    EXPECT_TRUE(ax.copyAttributeValue(element, "AXRole"));
    EXPECT_NEAR(clock.uptime() - start, 0.4, 1e-6);

    start = clock.uptime();
    EXPECT_FALSE(focusedOf(app).isNull()) << "the rest of the application stays quick";
    EXPECT_NEAR(clock.uptime() - start, 0.1, 1e-6);

    // 0.35 is more than either latency alone but less than their sum, so this fails only if the
    // two are added.
    ASSERT_EQ(ax.setMessagingTimeout(element, 0.35f), AXError::success);
    start = clock.uptime();
    EXPECT_EQ(ax.copyAttributeValue(element, "AXRole").error(), AXError::cannotComplete);
    EXPECT_NEAR(clock.uptime() - start, 0.35, 1e-6);
}

// The question is asked on a queue and its answer is due at 0.4 seconds of clock time, so it must
// still be open at 0.39 and done 0.01 later.
TEST_F(AccessibilityTest, AQuestionOffTheMainThreadWaitsOnTheClock) {
    editor->setAccessibilityLatency(0.4);
    DispatchQueue queue("com.marlet.test.focus");
    std::atomic<int> answered = 0;
    // The flag is set only for an element that is not null, so an empty answer would fail the last
    // check as well.
    queue.async([&] {
        if (!ax.copyAttributeValue(ax.systemWideElement(), "AXFocusedUIElement")
                 ->get<AXElement>()
                 ->isNull()) {
            answered = 1;
        }
    });
    clock.advance(0.39);
    EXPECT_EQ(answered, 0);
    clock.advance(0.01);
    EXPECT_EQ(answered, 1);
}

// Goes from the narrowest failure to the widest: one attribute, the whole application, the asking
// process, and finally an application that has ended.
TEST_F(AccessibilityTest, RefusalsUntrustedProcessesAndGoneElementsAnswerTheirErrors) {
    AXElement app = ax.applicationElement(editor->pid());
    AXElement element = focusedOf(app);
    field->fail("AXSelectedText", AXError::cannotComplete);
    EXPECT_EQ(ax.copyAttributeValue(element, "AXSelectedText").error(), AXError::cannotComplete);
    // A failure set on one attribute leaves the others readable.
    EXPECT_TRUE(ax.copyAttributeValue(element, "AXValue"));

    editor->refuseAccessibility(AXError::apiDisabled);
    EXPECT_EQ(ax.copyAttributeValue(element, "AXValue").error(), AXError::apiDisabled);
    // Clearing the refusal matters for the next step, which expects the same apiDisabled for a
    // different reason.
    editor->refuseAccessibility(std::nullopt);

    desktop.permissions().setAccessibilityTrusted(false);
    int asked = ax.questionsAsked();
    EXPECT_EQ(ax.copyAttributeValue(app, "AXFocusedUIElement").error(), AXError::apiDisabled);
    EXPECT_EQ(ax.setAttributeValue(element, "AXValue", AXValue("x")), AXError::apiDisabled);
    // The count has not moved, so an untrusted process is turned away before any question is
    // counted.
    EXPECT_EQ(ax.questionsAsked(), asked);
    // Trust is restored so that the errors below come from the missing applications.
    desktop.permissions().setAccessibilityTrusted(true);

    desktop.workspace().terminate(editor->pid());
    // The element outlives its application, but questions to it now fail the same way as those to
    // a process id that no application has.
    EXPECT_EQ(ax.copyAttributeValue(element, "AXValue").error(), AXError::invalidUIElement);
    EXPECT_EQ(ax.copyAttributeValue(ax.applicationElement(99999), "AXRole").error(),
              AXError::invalidUIElement);
}

// Covers two kinds of refusal: a field that reports the write as unsupported, and one that reports
// success without changing.
TEST_F(AccessibilityTest, ARefusingFieldKeepsItsTextAndSaysSo) {
    auto refusing = StandInApps::launchRefusingEditor(desktop.workspace());
    AXElement element = focusedOf(ax.applicationElement(refusing->pid()));
    EXPECT_EQ(*ax.isAttributeSettable(element, "AXSelectedText"), false);
    EXPECT_EQ(ax.setAttributeValue(element, "AXSelectedText", AXValue("x")), AXError::attributeUnsupported);
    // A field that takes a write but keeps its text, as some do.
    AXElement own = field->element();
    editor->modify([&] { field->setWritesIgnored(true); });
    EXPECT_EQ(ax.setAttributeValue(own, "AXSelectedText", AXValue("x")), AXError::success);
    // The write above returned success, yet the value is still empty, so only reading back shows
    // whether text arrived.
    EXPECT_EQ(*ax.copyAttributeValue(own, "AXValue"), AXValue(""));
}

// Before it is woken, the browser reports no focused element and no children, though the
// application element itself answers.
TEST_F(AccessibilityTest, ABrowserTreeSleepsUntilItsEnhancedInterfaceIsAskedFor) {
    auto browser = StandInApps::launchBrowser(desktop.workspace());
    AXElement app = ax.applicationElement(browser->pid());
    EXPECT_EQ(ax.copyAttributeValue(app, "AXFocusedUIElement").error(), AXError::noValue);
    EXPECT_EQ(*ax.attributeValueCount(app, "AXChildren"), 0);
    // The manual switch is refused here and the enhanced one accepted; the focused element can be
    // read after that.
    EXPECT_EQ(ax.setAttributeValue(app, "AXManualAccessibility", AXValue(true)),
              AXError::attributeUnsupported);
    EXPECT_EQ(ax.setAttributeValue(app, "AXEnhancedUserInterface", AXValue(true)), AXError::success);
    AXElement element = focusedOf(app);
    ASSERT_FALSE(element.isNull());
    // The refused write is still counted, so a test can tell that a client tried it.
    EXPECT_EQ(browser->accessibilityRoot()->wakeWrites("AXManualAccessibility"), 1);

    // A batch read puts each attribute's error in its place.
    auto batch = ax.copyMultipleAttributeValues(element, {"AXRole", "AXIsEditable", "AXChildren", "AXNope"});
    ASSERT_TRUE(batch);
    // The result has one entry for each name asked, in the same order, and an unknown name does
    // not fail the batch.
    ASSERT_EQ(batch->size(), 4u);
    EXPECT_EQ((*batch)[0], AXValue("AXTextField"));
    EXPECT_EQ((*batch)[1], AXValue(true));
    EXPECT_EQ((*batch)[3], AXValue(AXErrorValue{AXError::attributeUnsupported}));

    // The field answers text markers around its caret, paragraph by paragraph.
    ASSERT_EQ(ax.setAttributeValue(element, "AXValue", AXValue("first\nsecond line")), AXError::success);
    // The first line takes offsets 0 to 4 and the line break 5, so 9 lies inside "second", three
    // letters into the second paragraph.
    ASSERT_EQ(ax.setAttributeValue(element, "AXSelectedTextRange", AXValue(AXRange{9, 0})), AXError::success);
    auto selected = ax.copyAttributeValue(element, "AXSelectedTextMarkerRange");
    ASSERT_TRUE(selected && selected->is<AXTextMarkerRange>());
    auto paragraph = ax.copyParameterizedAttributeValue(element, "AXParagraphTextMarkerRangeForTextMarker",
                                                        AXValue(selected->get<AXTextMarkerRange>()->end));
    ASSERT_TRUE(paragraph);
    // The paragraph's string comes without the line break before it.
    EXPECT_EQ(*ax.copyParameterizedAttributeValue(element, "AXStringForTextMarkerRange", *paragraph),
              AXValue("second line"));
}

// The system-wide element follows whichever application is in front, so its answers change with
// activation.
TEST_F(AccessibilityTest, TheSystemWideElementAnswersForTheFrontmostApplication) {
    auto system = ax.systemWideElement();
    EXPECT_EQ(*ax.copyAttributeValue(system, "AXFocusedUIElement"), AXValue(field->element()));
    EXPECT_EQ(*ax.copyAttributeValue(system, "AXFocusedApplication"),
              AXValue(ax.applicationElement(editor->pid())));
    desktop.workspace().activate(desktop.workspace().runningApplications()[1].pid); // the Finder
    // With the editor no longer in front, its field is not reported, even though the editor still
    // runs.
    EXPECT_EQ(ax.copyAttributeValue(system, "AXFocusedUIElement").error(), AXError::noValue);
    // The system-wide element belongs to no single process, so asking for its process id is an
    // error.
    EXPECT_EQ(ax.pid(system).error(), AXError::illegalArgument);
}

// Covers two habits clients must cope with: a selection that changes late, and an application that
// names the focused field's parent instead of the field.
TEST_F(AccessibilityTest, AFieldCanMoveItsSelectionOnlyAtTheNextReadAndItsApplicationCanAnswerTheParent) {
    AXElement element = field->element();
    editor->modify([&] {
        field->setValue("один два");
        // The text is 8 units long, so the caret starts at its end.
        field->select({8, 0});
        field->setSelectionMovesAfterRead(true);
    });
    ASSERT_EQ(ax.setAttributeValue(element, "AXSelectedTextRange", AXValue(AXRange{0, 4})), AXError::success);
    // These reads depend on their order, because reading is what lets the pending selection
    // through: the text and the range still show the old caret, and the next read shows the new
    // selection.
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXSelectedText"), AXValue("")) << "nothing moved yet";
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXSelectedTextRange"), AXValue(AXRange{8, 0}));
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXSelectedText"), AXValue("один"));
    EXPECT_EQ(*ax.copyAttributeValue(element, "AXSelectedTextRange"), AXValue(AXRange{0, 4}));

    AXElement app = ax.applicationElement(editor->pid());
    editor->modify([&] { editor->accessibilityRoot()->setFocusAnswersParent(true); });
    // Only the application's answer is changed to the parent; the system-wide question below still
    // gives the field.
    EXPECT_EQ(focusedOf(app), field->parent()->element());
    EXPECT_EQ(focusedOf(ax.systemWideElement()), element) << "the system-wide focus is the field itself";
}

TEST_F(AccessibilityTest, ThisProcessHasAnApplicationElementToStandForAVirtualField) {
    // A test harness's virtual field needs an element of its own: this process's application element.
    AXElement own = ax.applicationElement(::getpid());
    // Elements compare by what they stand for: two made separately for one process are equal, and
    // those of different processes are not.
    EXPECT_EQ(own, ax.applicationElement(::getpid()));
    EXPECT_NE(own, ax.applicationElement(editor->pid()));
    EXPECT_EQ(*ax.pid(own), ::getpid());
    EXPECT_EQ(*ax.copyAttributeValue(own, "AXRole"), AXValue("AXApplication"));
    // The element exists but has no focused field, so the answer is noValue and not
    // invalidUIElement.
    EXPECT_EQ(ax.copyAttributeValue(own, "AXFocusedUIElement").error(), AXError::noValue);
}

} // namespace
} // namespace marlet::platform
