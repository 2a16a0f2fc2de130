#include "delivery/NativeLiveTypingReceipt.hpp"

#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/tests/LiveTypingServices.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LiveTypingField.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using FieldStandIn = testing::LiveTypingField;

// The receipt and the test meet in three places: the field that gets the text, the set of inputs
// the system would report as held, and the marks that the services collect.
class NativeLiveTypingReceiptTest : public testing::AppTest {
protected:
    // `physicallyDown` answers from `down` unless another is given.
    std::shared_ptr<NativeLiveTypingReceipt> arm(std::function<bool(int)> physicallyDown = {}) {
        // An empty std::function tests as false. The default reads `down` at the moment of each
        // question, so a test can press or release an input after the receipt was armed.
        if (!physicallyDown) {
            physicallyDown = [this](int held) { return down.contains(held); };
        }
        NativeLiveTypingReceipt::Environment environment{testing::plainLiveTypingServices(&marks),
                                                         NativeLiveTypingScheduler::live(),
                                                         std::move(physicallyDown)};
        return std::make_shared<NativeLiveTypingReceipt>(field, std::string("en"), 0, true,
                                                         std::move(environment));
    }
    // A receipt that typed "abc" and watches the person's input.
    std::shared_ptr<NativeLiveTypingReceipt> armWatching(std::function<bool(int)> physicallyDown = {}) {
        // The flush comes before the monitors start, so "abc" is fully typed and nothing is queued
        // when the first watched input arrives. Tests that use this can put a pause down to that
        // input alone.
        auto receipt = arm(std::move(physicallyDown));
        receipt->receiveHypothesis("abc", false);
        receipt->flushQueued();
        receipt->startMonitors();
        return receipt;
    }

    std::shared_ptr<FieldStandIn> field = std::make_shared<FieldStandIn>();
    // Holds codes as the receipt asks for them. Mouse buttons share the number space with keys:
    // the left button shows up as 1000 in the log line expected below.
    std::set<int> down;
    // The services write here through a pointer, so marks add up over a whole test.
    std::vector<std::string> marks;
};

TEST_F(NativeLiveTypingReceiptTest, StableTextIsTypedOneCharacterAtATimeAtThePaceOfSpeech) {
    auto receipt = arm();
    receipt->receiveHypothesis("", false);
    EXPECT_FALSE(receipt->firstHypothesisAt()) << "an empty hypothesis is no first hypothesis";
    EXPECT_TRUE(marks.empty());

    // Of three characters "h" leaves at once, which is why two are queued. The other two need a
    // step of 0.03 s each.
    receipt->receiveHypothesis("hel", false);
    EXPECT_EQ(field->value, "h") << "the first character goes out at once";
    EXPECT_EQ(receipt->queuedCount(), 2u);
    EXPECT_DOUBLE_EQ(receipt->pacingDelay(), 0.03);
    clock.advance(0.03);
    EXPECT_EQ(field->value, "he");
    clock.advance(0.03);
    EXPECT_EQ(field->value, "hel");
    EXPECT_EQ(receipt->typed(), "hel");
    EXPECT_TRUE(receipt->hasWritten());
    EXPECT_TRUE(receipt->hasTouchedField());

    // Only what goes beyond the earlier text is queued: "lo" after "hel", then " wor" after
    // "hello". That makes 3 + 2 + 4 = 9 characters, hence nine packets, and just the first batch
    // gives a log line with the number 3.
    receipt->receiveHypothesis("hello", false);
    receipt->receiveHypothesis("hello wor", false);
    clock.advance(1);
    EXPECT_EQ(field->value, "hello wor");
    EXPECT_EQ(field->packets.size(), 9u) << "one key packet per character";
    EXPECT_EQ(logCount("Native live typing queued 3 stable characters at 30 ms pacing"), 1);
    EXPECT_EQ(std::ranges::count(marks, "first-hypothesis"), 1);
    // The mark is made for each typed character, while the log line about the first character is
    // written once.
    EXPECT_EQ(std::ranges::count(marks, "first-char"), 9);
    EXPECT_EQ(logLinesStarting("Native live typing first character ").size(), 1u);
}

TEST_F(NativeLiveTypingReceiptTest, AFlushTypesTheQueueAtOnceAndALateStepDoesNothing) {
    auto receipt = arm();
    receipt->receiveHypothesis("one two", false);
    EXPECT_EQ(field->value, "o");
    EXPECT_TRUE(receipt->flushQueued());
    EXPECT_EQ(field->value, "one two");
    // "one two" has seven characters and one went out on arrival, so the flush has six left to
    // type and report.
    EXPECT_EQ(logCount("Native live typing flushed 6 queued characters on key-up/final"), 1);
    // The paced step planned for the second character is still due on the clock. Letting it come
    // due shows that it finds nothing to type and repeats nothing.
    clock.advance(1);
    EXPECT_EQ(field->value, "one two") << "the step scheduled before the flush types nothing";
    // Success here means that nothing is left to type, not that something was typed. The empty
    // flush writes no log line, so the count stays at one.
    EXPECT_TRUE(receipt->flushQueued()) << "an empty queue flushes";
    EXPECT_EQ(logLinesStarting("Native live typing flushed").size(), 1u);
}

TEST_F(NativeLiveTypingReceiptTest, AHypothesisThatRewritesTypedTextStopsAndErasesNothing) {
    auto receipt = arm();
    receipt->receiveHypothesis("hello", false);
    receipt->flushQueued();
    // "help me" agrees with the typed "hello" only up to "hel". Following it would mean erasing
    // "lo", so the receipt stops and leaves the field alone.
    receipt->receiveHypothesis("help me", false);
    EXPECT_TRUE(receipt->isStopped());
    EXPECT_EQ(receipt->stopReason(), "hypothesis changed");
    EXPECT_EQ(field->value, "hello");
    // This hypothesis does extend "hello", yet a stop is final. The flush now answers false,
    // unlike a flush of an empty queue on a running receipt.
    receipt->receiveHypothesis("hello there", false);
    EXPECT_EQ(field->value, "hello") << "nothing after a stop";
    EXPECT_FALSE(receipt->flushQueued());
}

TEST_F(NativeLiveTypingReceiptTest, APauseWithCharactersQueuedResumesWithThemOnceThePersonIsBack) {
    auto receipt = arm();
    receipt->receiveHypothesis("hello world", false);
    // One character goes out at once and 0.1 s has room for three steps of 0.03 s, so most of the
    // eleven characters are still queued at the pause.
    clock.advance(0.1);
    ASSERT_LT(receipt->typed().size(), 11u);
    const std::string typedAtLeave = receipt->typed();
    // Queued characters have left the accumulator but not reached the field. The pause has to take
    // them back, so that `delivered` equals the typed text; otherwise they would count as
    // delivered and be lost on return.
    EXPECT_EQ(receipt->pause("mouse focus transition", true), "mouse focus transition");
    EXPECT_TRUE(receipt->isPaused());
    EXPECT_FALSE(receipt->accumulator().isInvalid) << "what was queued goes back to the accumulator";
    EXPECT_EQ(receipt->accumulator().delivered, typedAtLeave);
    EXPECT_EQ(receipt->queuedCount(), 0u);

    // With the focus away the return checks can't succeed, so the receipt stays paused while a
    // longer text and a boundary arrive.
    field->focused = false;
    receipt->receiveHypothesis("hello world again", true);
    EXPECT_FALSE(receipt->accumulator().isInvalid) << "a boundary while paused keeps what was typed";
    clock.advance(1);
    EXPECT_EQ(field->value, typedAtLeave) << "nothing is typed while paused";

    // The next return check falls within 0.4 s. After it the flush types both the characters taken
    // back at the pause and the " again" that came during it.
    field->focused = true;
    clock.advance(0.4);
    EXPECT_FALSE(receipt->isPaused());
    EXPECT_TRUE(receipt->flushQueued());
    EXPECT_EQ(field->value, "hello world again");
}

TEST_F(NativeLiveTypingReceiptTest, EveryLineBreakGoesOutAsABatchNeverAsAKeyPacket) {
    // The Unicode separators take more than one byte in UTF-8, so a packet has to be judged as
    // text and not by a single char.
    for (const std::string lineBreak : {"\n", "\r", "\u2028", "\u2029", "\u0085", "\v", "\f"}) {
        field = std::make_shared<FieldStandIn>();
        field->pasteOutcome = NativeLiveTypingPasteOutcome::inserted;
        auto receipt = arm();
        receipt->receiveHypothesis("ab" + lineBreak + "cd", false);
        receipt->flushQueued();
        // Looking at the packets alone would also pass if the break were dropped. The checks after
        // the loop show that it went by the batch path and stands between "ab" and "cd".
        for (const auto& packet : field->packets) {
            EXPECT_FALSE(platform::Text::isLineBreak(std::string_view(packet)))
                << "a key packet of a line break";
        }
        EXPECT_FALSE(field->pasted.empty()) << "a line break as a batch";
        EXPECT_EQ(field->value, "ab" + lineBreak + "cd");
        EXPECT_EQ(receipt->typed(), "ab" + lineBreak + "cd");
    }
}

TEST_F(NativeLiveTypingReceiptTest, ARefusedFirstCharacterStopsAndALaterRefusalPauses) {
    // Nothing has landed when the first character is refused, so the receipt can give up and leave
    // the field untouched for ordinary insertion.
    field->acceptsTyping = false;
    auto receipt = arm();
    receipt->receiveHypothesis("hi", false);
    EXPECT_TRUE(receipt->isStopped());
    EXPECT_FALSE(receipt->hasTouchedField()) << "ordinary insertion delivers the transcript";

    field = std::make_shared<FieldStandIn>();
    receipt = arm();
    receipt->receiveHypothesis("hi", false);
    // Now "h" is already in the field and "i" is refused on its paced step. Ordinary insertion of
    // the whole text would repeat the "h", so the receipt pauses and keeps its place.
    field->acceptsTyping = false;
    clock.advance(0.1);
    EXPECT_FALSE(receipt->isStopped());
    EXPECT_TRUE(receipt->isPaused());
    EXPECT_EQ(
        logLinesStarting("Native live typing paused: the original field could not accept a paced character")
            .size(),
        1u);
}

TEST_F(NativeLiveTypingReceiptTest, AHeldKeyWhoseReleaseWasMissedBlocksResumingUntilTheSystemReportsItUp) {
    auto receipt = armWatching();
    // The set is filled before the event is sent, so the system's answer and the observed press
    // agree from the start.
    down.insert(NativeLiveTypingObservedInput::leftButton);
    desktop.inputEvents().mouseDown({900, 900}); // its release is never seen
    clock.runUntilIdle();
    EXPECT_TRUE(receipt->isPaused());
    // The field keeps its focus throughout, so the held button is what blocks the return. Two
    // seconds give the return check time to run repeatedly without a false resume.
    clock.advance(2);
    EXPECT_TRUE(receipt->isPaused()) << "the button is still down";
    down.clear();
    clock.advance(0.4);
    EXPECT_FALSE(receipt->isPaused());
    EXPECT_EQ(
        logCount("Native live typing: 1 held input(s) had no observed release and the system reports them "
                 "up (codes 1000)"),
        1);
}

TEST_F(NativeLiveTypingReceiptTest, AFinalAfterAMissedReleaseIsTypedAsSoonAsTheSystemReportsItUp) {
    auto receipt = armWatching();
    down.insert(NativeLiveTypingObservedInput::leftButton);
    desktop.inputEvents().mouseDown({900, 900}); // its release is never seen
    clock.runUntilIdle();
    clock.advance(2);
    ASSERT_TRUE(receipt->isPaused());
    // The clock does not move between this line and the final, so no return check can run in
    // between. The request itself has to ask the system and find the button up.
    down.clear();
    std::vector<std::optional<std::string>> finished;
    receipt->requestFinish("abc def", "abc def",
                           [&finished](std::optional<std::string> text) { finished.push_back(text); });
    EXPECT_EQ(field->value, "abc def") << "typed at once, not left waiting for a return";
    // Comparing the whole list also proves that the completion ran exactly once.
    EXPECT_EQ(finished, std::vector<std::optional<std::string>>{"abc def"});
    EXPECT_FALSE(receipt->isWaitingForReturn());
}

TEST_F(NativeLiveTypingReceiptTest, TheReturnCheckAfterALeaveWaitsForTheFocusToSettle) {
    struct Case {
        const char* rule;
        bool navigation; // Command-Tab rather than a click elsewhere
        double stillPausedAt;
        double resumedBy;
        std::string reason;
    };
    // Each pair of times brackets the moment of the return check: still paused at the first,
    // resumed by the second. Under the caret rule a click waits until about 0.4 s, while window
    // navigation is checked at about 0.16 s, as under the proof rule.
    const Case cases[] = {
        {"proof", false, 0.15, 0.17, "mouse focus transition"},
        {"caret", false, 0.39, 0.42, "mouse focus transition"},
        {"caret", true, 0.15, 0.17, "window navigation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + (c.navigation ? " navigation" : " click"));
        platform::Defaults::standard().set(std::string(NativeLiveTypingDeliveryRules::ruleKey),
                                           std::string(c.rule));
        field = std::make_shared<FieldStandIn>();
        auto receipt = armWatching();
        const double start = clock.uptime();
        if (c.navigation) {
            desktop.inputEvents().tapKey(platform::KeyCode::tab, platform::EventFlags::command);
        } else {
            desktop.inputEvents().click({900, 900});
        }
        // Log lines pile up over the cases, and two cases share a reason, so the count is taken
        // before the pending input is processed and compared with one more afterwards.
        const auto pausesBefore = logLinesStarting("Native live typing paused: " + c.reason + ";").size();
        clock.runUntilIdle();
        ASSERT_TRUE(receipt->isPaused());
        EXPECT_EQ(logLinesStarting("Native live typing paused: " + c.reason + ";").size(), pausesBefore + 1);
        clock.advanceTo(start + c.stillPausedAt);
        EXPECT_TRUE(receipt->isPaused()) << "the focus is still settling";
        EXPECT_EQ(receipt->typedTextStillInField(), std::nullopt) << "a paused receipt vouches for nothing";
        clock.advanceTo(start + c.resumedBy);
        EXPECT_FALSE(receipt->isPaused());
        EXPECT_EQ(receipt->typedTextStillInField(), "abc");
        // Stopped so that this receipt, whose monitors are running, does not answer the next
        // case's input as well.
        receipt->stop("next case");
    }
}

TEST_F(NativeLiveTypingReceiptTest, AReleaseNoMonitorSawCountsOnceTheSystemReportsTheInputUp) {
    struct Case {
        const char* input;
        std::function<void()> press;
        std::function<void()> releaseUnseen;
        bool contractRuntime; // there every held input counts as down
    };
    auto& input = desktop.inputEvents();
    // A press is sent as an ordinary event, but the release changes only the system's state and
    // sends none. The receipt can learn of it just by asking.
    const Case cases[] = {
        {"left button",
         [&] {
             input.mouseDown({900, 900});
         },
         [&] { input.releaseButtonUnseen(platform::MouseButton::left); }, false},
        {"right button",
         [&] {
             input.mouseDown({900, 900}, platform::MouseButton::right);
         },
         [&] { input.releaseButtonUnseen(platform::MouseButton::right); }, false},
        {"letter key", [&] { input.pressKey(platform::KeyCode::a); },
         [&] { input.releaseKeyUnseen(platform::KeyCode::a); }, false},
        {"left button under the contract runtime",
         [&] {
             input.mouseDown({900, 900});
         },
         [&] { input.releaseButtonUnseen(platform::MouseButton::left); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Set before the live environment is built below, and removed in the other cases.
        platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME",
                                             c.contractRuntime ? std::optional<std::string>("1")
                                                               : std::nullopt);
        // The system's own answer, as the app asks it.
        auto receipt =
            armWatching(NativeLiveTypingReceipt::Environment::live(testing::plainLiveTypingServices(&marks))
                            .physicallyDown);
        c.press();
        clock.runUntilIdle();
        ASSERT_TRUE(receipt->isPaused());
        // Over three seconds of checks the system keeps reporting the input as down, so the lack
        // of a release event must not be taken for a release.
        clock.advance(3);
        EXPECT_TRUE(receipt->isPaused()) << "still held";
        c.releaseUnseen();
        clock.advance(1.5);
        // In the ordinary cases the check finds the input up and resumes. Under the contract
        // runtime the input goes on counting as down, so that receipt stays paused.
        EXPECT_EQ(receipt->isPaused(), c.contractRuntime);
        receipt->stop("next case");
    }
    // The last case leaves the variable at "1", which would change the answers for later tests in
    // the same process.
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", std::nullopt);
}

TEST_F(NativeLiveTypingReceiptTest, TheFinalAfterAPauseWithCharactersQueuedIsNotRefused) {
    auto receipt = arm();
    receipt->receiveHypothesis("hello world", false);
    // Only "h" has been typed here and ten characters are queued. If those ten still counted as
    // delivered, the final would not fit the field.
    receipt->pause("command key in the original field", false);
    field->focused = true;
    clock.advance(1.5);
    std::optional<std::string> landed;
    // An empty `landed` could mean a completion without text or no completion at all; the flag
    // tells them apart.
    bool completed = false;
    receipt->requestFinish("hello world", "hello world", [&](std::optional<std::string> text) {
        completed = true;
        landed = std::move(text);
    });
    EXPECT_TRUE(completed);
    EXPECT_EQ(landed, "hello world");
    EXPECT_EQ(field->value, "hello world");
}

TEST_F(NativeLiveTypingReceiptTest, TheFinalIsAuditedOnceTheFieldStopsChanging) {
    // Declared ahead of the cases because the third one captures it by reference. It gets its
    // value in the loop, just before the final.
    double finishedAt = 0;
    struct Case {
        const char* name;
        std::function<void()> afterFinal;
        std::vector<std::string> lines; // the beginnings of the audit lines, in order
        double lastReadAt;              // seconds after the final
    };
    // One read is enough when the text is exact, and two equal reads settle a mismatch. "hello
    // wrld" lacks the "o" at index 7, counted from zero, hence "@7". In the third case one "!" is
    // added at once and three more between reads, so the last read finds four extra characters.
    const Case cases[] = {
        {"exact", [] {}, {"live-typing/audit: exact (Editor, 11 chars: 11 live + 0 final, "}, 0.45},
        {"a letter lost, the same twice",
         [this] { field->value = "hello wrld"; },
         {"live-typing/audit: MISMATCH, 1 of 11 characters differ (Editor, 11 chars: ",
          "live-typing/audit/runs: 1 run(s), lost 1, extra 0: @7 lost 1 (letter 1) inside a word"},
         1.2},
        {"still changing at every read",
         [&] {
             field->value += "!";
             for (const double at : {0.5, 1.3, 2.0}) {
                 clock.advanceTo(finishedAt + at);
                 field->value += "!";
             }
         },
         {"live-typing/audit: MISMATCH, 4 of 11 characters differ (", "live-typing/audit/runs: "},
         2.95},
        {"the person typed meanwhile",
         [] { LayoutSwitcher::shared().noteTypedKey(); },
         {"live-typing/audit: the person typed during the check; the dictation stands where it was written "
          "(Editor, 11 chars: "},
         0.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field = std::make_shared<FieldStandIn>();
        auto receipt = arm();
        receipt->receiveHypothesis("hello world", false);
        receipt->flushQueued();
        const auto before = logLinesStarting("live-typing/audit").size();
        // Has to be set before `afterFinal` runs, since the changing case works out its clock
        // times from it.
        finishedAt = clock.uptime();
        std::optional<std::string> landed;
        receipt->requestFinish("hello world", "hello world",
                               [&](std::optional<std::string> text) { landed = text; });
        EXPECT_EQ(landed, "hello world") << "the pipeline does not wait for the audit";
        // Runs after the completion but before the first read at 0.45 s, so the audit sees the
        // change while the final was already reported as landed.
        c.afterFinal();
        clock.advance(5);
        const auto all = logLinesStarting("live-typing/audit");
        ASSERT_EQ(all.size(), before + c.lines.size()) << (all.empty() ? "" : all.back());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_TRUE(all[before + i].starts_with(c.lines[i])) << all[before + i];
        }
        // Turns the time of the last read into the number of reads: 0.45 gives 1, 1.2 gives 2 and
        // 2.95 gives 4. Comparing doubles for equality works because both sides come from the same
        // literals.
        const std::string reads = "reads " + std::to_string(c.lastReadAt == 0.45  ? 1
                                                            : c.lastReadAt == 1.2 ? 2
                                                                                  : 4);
        if (!std::string(c.name).starts_with("the person")) {
            EXPECT_NE(all[before].find(reads), std::string::npos) << all[before];
        }
    }
}

} // namespace
} // namespace marlet
