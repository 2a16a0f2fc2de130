/*
 * Stages five ways in which no typing target can be captured and compares the single log line each
 * leaves, then checks that a captured field is read completely or not at all. The refusal cases
 * differ only in how the application in front is arranged, so one loop settles the clock,
 * captures, compares and terminates the application. Latency is simulated, which makes the
 * milliseconds in the expected lines exact.
 */
#include "delivery/NativeLiveTypingTarget.hpp"

#include "delivery/tests/DeliveryTest.hpp"
#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/desktop/TextField.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::TextField;

class NativeLiveTypingTargetTest : public testing::DeliveryTest {};

TEST_F(NativeLiveTypingTargetTest, ACaptureThatFindsNoFieldToTypeIntoSaysWhyOnce) {
    using App = std::shared_ptr<platform::StandInApp>;
    struct Case {
        const char* what;
        std::function<App()> arrange; // the application in front
        std::string line;
    };
    auto editor = [this](const std::function<void(Editor&)>& change) {
        auto launched = editorWith("Hello");
        change(launched);
        return launched.app;
    };
    const Case cases[] = {
        {"an element a helper process draws",
         [&] { return editor([](Editor& e) { e.field->setOwner(e.pid() + 1000); }); },
         "Native live typing refused in Editor: the focused element belongs to another process"},
        {"a secure field while secure input is off",
         [&] {
             return editor([this](Editor& e) { modify(e, [](TextField& field) { field.setSecure(true); }); });
         },
         "Native live typing refused in Editor: secure field"},
        {"a button",
         [&] {
             return editor([](Editor& e) {
                 // The button is a sibling of the text field, so an editable field exists in the
                 // window but does not have the focus.
                 auto button = platform::AXNode::make("AXButton");
                 e.app->modify([&] { e.field->parent()->addChild(button); });
                 e.app->focus(button);
             });
         },
         "Native live typing refused in Editor: the focused element is not editable (role AXButton)"},
        {"nothing focused, a lookup and a wake of 125 ms each",
         [&] {
             return editor([](Editor& e) {
                 e.app->focus(nullptr);
                 // Three calls take 125 ms each: the lookup, the wake and the second lookup, which
                 // gives the 375 ms in the expected line.
                 e.app->setAccessibilityLatency(0.125);
             });
         },
         "Native live typing refused in Editor: no focused element (owner lookup AX -25212 (no value) after "
         "375 ms, manual tree wake accepted; second owner lookup still empty)"},
        {"a browser whose tree is not ready, the lookup failing after 120 ms",
         [this] {
             auto browser = platform::StandInApps::launchBrowser(desktop.workspace());
             // A single failed lookup accounts for the whole 120 ms, as no wake and no second
             // lookup follow it here.
             browser->setAccessibilityLatency(0.12);
             return browser;
         },
         "Native live typing refused in Google Chrome: no focused element (owner lookup AX -25212 (no value) "
         "after 120 ms, no immediate manual wake; Chromium preparation may be asynchronous)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const App app = c.arrange();
        clock.runUntilIdle();
        // Log lines pile up across the cases, so each case is judged by the growth from this
        // count.
        const auto refusalsBefore = logLinesStarting("Native live typing refused").size();
        EXPECT_FALSE(NativeLiveTypingTarget::capture());
        const auto refusals = logLinesStarting("Native live typing refused");
        // Stops the test on a mismatch, which also keeps back() from running on an empty list.
        ASSERT_EQ(refusals.size(), refusalsBefore + 1);
        EXPECT_EQ(refusals.back(), c.line);
        desktop.workspace().terminate(app->pid());
        clock.runUntilIdle();
    }
}

TEST_F(NativeLiveTypingTargetTest, TheFieldIsReadWholeOrNotAtAll) {
    auto editor = editorWith("Hello world");
    auto target = NativeLiveTypingTarget::capture();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->readFieldValue(), "Hello world");

    // The value now comes back cut to 5 of its 11 UTF-16 units. The declared length exposes the
    // cut, and the text is read again by range.
    modify(editor, [](TextField& field) { field.setValueLimit(5); });
    EXPECT_EQ(target->readFieldValue(), "Hello world") << "the short value is completed by range";
    EXPECT_EQ(logCount("Native live field read: AXValue UTF16=5, declared UTF16=11; using complete range"),
              1);
    const auto snapshot = target->readSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->value, "Hello world");

    // The limit of 5 is still in force, so the read depends on the declared length again. Once
    // that length moves between reads, completeness cannot be shown and both readers return
    // nothing.
    modify(editor, [](TextField& field) { field.setCountDrift(1); });
    EXPECT_EQ(target->readFieldValue(), std::nullopt) << "a count that moves between reads";
    EXPECT_EQ(target->readSnapshot(), std::nullopt);
}

} // namespace
} // namespace marlet
