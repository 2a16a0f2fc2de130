/*
 * Drives a multiline paste through a simulated editor, from live typing to the reported outcome,
 * on a clock the tests move by hand. typeThenPaste() starts the request, and its callback records
 * the outcome and the time as the clock advances. The request checks the field up to five times,
 * puts the text on the pasteboard, checks again, sends Command-V and then reads the field back up
 * to four times. After the plain case, the tests interfere at one of these stages, so the moment
 * of a key or a field change matters as much as the change itself.
 */
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingTarget.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace marlet {
namespace {

using platform::TextField;
using Outcome = NativeLiveTypingPasteOutcome;

// A field whose next read of its value, once armed, runs `duringRead`: what the person does while the
// application answers.
class SlowReadField final : public TextField {
public:
    explicit SlowReadField(Options options) : TextField(std::move(options)) {}

    // Under the desktop's model lock.
    std::function<void()> duringRead;

    platform::AXResult<platform::AXValue> read(std::string_view name) override {
        if (name == "AXValue" && duringRead) {
            // exchange() empties the callback before it runs, so it fires for one read, and a read
            // made from inside it would not start it again.
            std::exchange(duringRead, nullptr)();
        }
        return TextField::read(name);
    }
};

class NativeLiveTypingMultilinePasteTest : public testing::DeliveryTest {
protected:
    // Types `typed` live into the editor holding `value`, then asks for the paste of `text`.
    std::shared_ptr<NativeLiveTypingTarget> typeThenPaste(Editor& editor, const std::string& typed,
                                                          const std::string& text) {
        auto target = NativeLiveTypingTarget::capture();
        EXPECT_TRUE(target);
        if (!target) {
            return nullptr;
        }
        if (!typed.empty()) {
            EXPECT_TRUE(target->typeText(typed, false));
            clock.advance(0.2);
        }
        (void)editor;
        // Taken after the typing delay, so the waits measured from it belong to the paste alone.
        asked = clock.uptime();
        target->pasteMultiline(text, typed, [this](Outcome outcome) {
            // Outcomes go into a list so that a second answer to the same request would fail the
            // comparisons.
            outcomes.push_back(outcome);
            answeredAt = clock.uptime();
        });
        return target;
    }

    // Pastes "\nworld" after " hello" and answers the moment Command-V reached the field.
    double pastedAt(Editor& editor) {
        typeThenPaste(editor, " hello", "\nworld");
        // Steps of one millisecond notice the paste up to that much late, which is why callers
        // allow a tolerance of 0.002. The limit of three seconds ends the loop if no paste
        // arrives.
        while (editor.field->value() == "Note: hello" && clock.uptime() - asked < 3) {
            clock.advance(0.001);
        }
        return clock.uptime();
    }

    std::vector<Outcome> outcomes;
    double asked = 0;
    double answeredAt = 0;
};

TEST_F(NativeLiveTypingMultilinePasteTest, AParagraphIsPastedAfterTheLiveTextAndReadBack) {
    auto editor = editorWith("Note:");
    const auto before = desktop.pasteboard().changeCount();
    desktop.pasteboard().setString("kept");
    auto target = typeThenPaste(editor, " hello", "\n\nworld");
    clock.advance(5);
    ASSERT_EQ(outcomes, std::vector{Outcome::inserted});
    EXPECT_EQ(editor.field->value(), "Note: hello\n\nworld");
    EXPECT_EQ(logCount("Native live typing multiline verified: UTF16=7 (Editor)"), 1);
    EXPECT_EQ(logLinesStarting("Native live typing multiline preflight accepted: typedUTF16=6 ").size(), 1u);
    EXPECT_EQ(desktop.pasteboard().string(), "kept") << "the pasteboard is given back";
    EXPECT_GT(desktop.pasteboard().changeCount(), before);
    ASSERT_TRUE(target->paragraphProof().anchor);
    // The 6 units typed live and the 7 pasted both count as typed text for the next paste.
    EXPECT_EQ(target->paragraphProof().anchor->typedUnits, 13);
}

TEST_F(NativeLiveTypingMultilinePasteTest, AKeyOfThePersonBeforeTheFirstPreflightLeavesThePasteboardAlone) {
    auto editor = editorWith("Note:");
    desktop.pasteboard().setString("kept");
    const auto changeCount = desktop.pasteboard().changeCount();
    typeThenPaste(editor, " hello", "\n\nworld");
    // The first check is due 0.04 seconds after the request, so a key at 0.03 comes ahead of it,
    // before the pasteboard is touched.
    clock.advance(0.03);
    LayoutSwitcher::shared().noteTypedKey();
    clock.advance(5);
    ASSERT_EQ(outcomes, std::vector{Outcome::notPosted});
    EXPECT_EQ(
        logCount(
            "Native live typing multiline refusal: focus-security-or-manual-input-before-paste (Editor)"),
        1);
    EXPECT_EQ(desktop.pasteboard().changeCount(), changeCount);
    EXPECT_EQ(editor.field->value(), "Note: hello");
}

TEST_F(NativeLiveTypingMultilinePasteTest, AKeyOfThePersonWhileTheFieldIsReadBeforeCommandVStopsThePaste) {
    // The editor is launched by hand because its field must be a SlowReadField. The caret then has
    // to be put at 5, behind "Note:", so that the live text follows it.
    auto field = std::make_shared<SlowReadField>(TextField::Options{.multiline = true, .value = "Note:"});
    Editor editor = launchEditor("com.example.Editor", "Editor", field);
    modify(editor, [](TextField& f) { f.select({5, 0}); });
    clock.runUntilIdle();
    const auto changeCount = desktop.pasteboard().changeCount();
    typeThenPaste(editor, " hello", "\n\nworld");
    // The text goes onto the pasteboard; the guard before Command-V reads the field again, and the
    // person types meanwhile.
    while (desktop.pasteboard().changeCount() == changeCount && clock.uptime() - asked < 3) {
        clock.advance(0.001);
    }
    // Arming the field after the pasteboard has changed makes the key land in the read before
    // Command-V; armed sooner, it would be spent on one of the earlier checks.
    modify(editor, [&](TextField&) { field->duringRead = [] { LayoutSwitcher::shared().noteTypedKey(); }; });
    clock.advance(5);
    ASSERT_EQ(outcomes, std::vector{Outcome::notPosted});
    EXPECT_EQ(
        logCount("Native live typing multiline refusal: clipboard-paste-cancelled-before-cmd-v (Editor)"), 1);
    EXPECT_EQ(editor.field->value(), "Note: hello") << "no Command-V reached the field";
}

// The failures are set after the request but before the clock moves, so the first of the five
// checks already meets them.
TEST_F(NativeLiveTypingMultilinePasteTest, AnUnreadableFieldIsTriedFiveTimesAndCannotBeProven) {
    auto editor = editorWith("Note:");
    auto target = typeThenPaste(editor, " hello", "\nworld");
    // Neither the value nor the count answers, so the range cannot complete the text either.
    modify(editor, [](TextField& field) {
        field.fail("AXValue", platform::AXError::cannotComplete);
        field.fail("AXNumberOfCharacters", platform::AXError::cannotComplete);
    });
    clock.advance(5);
    ASSERT_EQ(outcomes, std::vector{Outcome::unsupported});
    EXPECT_NEAR(answeredAt - asked, 0.98, 1e-6) << "0.04 + 0.08 + 0.16 + 0.25 + 0.45";
    EXPECT_EQ(logCount("Native live typing multiline refusal: current-field-unreadable (Editor)"), 1);
    EXPECT_EQ(editor.field->value(), "Note: hello");
}

// With the caret moved to 0, the live text no longer stands before it. The proof rule uses up its
// five checks and posts nothing. The caret rule logs the same refusal and still writes at the
// caret, which puts the paste ahead of "Note:".
TEST_F(NativeLiveTypingMultilinePasteTest, AChangedFieldIsPastedAtTheCaretOnlyUnderTheCaretRule) {
    for (const bool proofRule : {true, false}) {
        SCOPED_TRACE(proofRule ? "proof rule" : "caret rule");
        ASSERT_TRUE(platform::Defaults::standard().set(NativeLiveTypingDeliveryRules::ruleKey,
                                                       std::string(proofRule ? "proof" : "caret")));
        // Both passes share one fixture, so the outcome of the first must go or the size check
        // below would count two.
        outcomes.clear();
        auto editor = editorWith("Note:");
        auto target = typeThenPaste(editor, " hello", "\n\nworld");
        // The person's edit reaches the field without a key the layout switcher counts.
        modify(editor, [](TextField& field) { field.select({0, 0}); });
        clock.advance(5);
        ASSERT_EQ(outcomes.size(), 1u);
        if (proofRule) {
            EXPECT_EQ(outcomes.front(), Outcome::notPosted);
            EXPECT_NEAR(answeredAt - asked, 0.98, 1e-6);
            EXPECT_EQ(editor.field->value(), "Note: hello");
            EXPECT_EQ(
                logCount("Native live typing multiline refusal: live-prefix-not-at-current-caret (Editor)"),
                1);
        } else {
            EXPECT_EQ(outcomes.front(), Outcome::inserted);
            EXPECT_EQ(editor.field->value(), "\n\nworldNote: hello");
            EXPECT_EQ(logCount("Native live typing caret rule: paragraph preflight would have refused "
                               "(live-prefix-not-at-current-caret); writing at the current caret"),
                      1);
        }
        // Ends this editor so that the next pass types into a new one under the other rule.
        desktop.workspace().terminate(editor.pid());
        clock.runUntilIdle();
    }
}

TEST_F(NativeLiveTypingMultilinePasteTest, APasteThatReadsBackAtTheThirdReadIsInserted) {
    auto editor = editorWith("Note:");
    const double pasted = pastedAt(editor);
    // The editor places its caret late, after the second read-back.
    modify(editor, [](TextField& field) { field.select({0, 0}); });
    // By now the reads at 0.04 and 0.79 seconds have met a caret at 0, and the third is not due
    // until 1.54.
    clock.advance(1.2);
    EXPECT_TRUE(outcomes.empty());
    // The 11 units of "Note: hello" and the 6 of "\nworld" put the expected caret at 17.
    modify(editor, [](TextField& field) { field.select({17, 0}); });
    clock.advance(5);
    ASSERT_EQ(outcomes, std::vector{Outcome::inserted});
    EXPECT_NEAR(answeredAt - pasted, 1.54, 0.002) << "0.04 + 0.75 + 0.75";
}

TEST_F(NativeLiveTypingMultilinePasteTest, APasteThatNeverReadsBackIsUnverifiedAfterFourReads) {
    auto editor = editorWith("Note:");
    const double pasted = pastedAt(editor);
    // The pasted value is right, but a caret at 0 is enough to keep it from being verified.
    // Command-V has already gone out by then, so the outcome is unverified and not notPosted.
    modify(editor, [](TextField& field) { field.select({0, 0}); });
    clock.advance(5);
    ASSERT_EQ(outcomes, std::vector{Outcome::unverified});
    // The fourth read comes one second after the third: 1.54 + 1.0.
    EXPECT_NEAR(answeredAt - pasted, 2.54, 0.002);
    EXPECT_EQ(logCount("Native live typing multiline refusal: clipboard-paste-readback-not-exact (Editor)"),
              1);
    EXPECT_EQ(logLinesStarting("Native live typing multiline readback: currentReadable=true ").size(), 1u);
}

} // namespace
} // namespace marlet
