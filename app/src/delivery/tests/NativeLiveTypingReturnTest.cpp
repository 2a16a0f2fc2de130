/*
 * Follows a receipt through the time the person is away from the field and what happens on return.
 * The live part is typed, the focus goes, and the final either waits or ends; when the focus is
 * back, timed checks on the manual clock compare the field with what was typed and then type the
 * rest, offer it or stop. The delivery rule, read from the shared defaults, decides how strict
 * that comparison is: "proof" refuses where "caret" goes on from the caret. The number of waiting
 * finals is kept across receipts, so one receipt's wait can end another's.
 */
#include "delivery/DictationRemainder.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "delivery/tests/LiveTypingServices.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LiveTypingField.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using FieldStandIn = testing::LiveTypingField;

class NativeLiveTypingReturnTest : public testing::AppTest {
protected:
    // The setting is shared by the whole process, so call this before the receipt under test is
    // made.
    void useRule(const char* rule) {
        platform::Defaults::standard().set(std::string(NativeLiveTypingDeliveryRules::ruleKey),
                                           std::string(rule));
    }
    // A receipt on `on` that typed `live`.
    std::shared_ptr<NativeLiveTypingReceipt>
    typed(const std::string& live, const std::shared_ptr<FieldStandIn>& on = nullptr,
          std::shared_ptr<const NativeLiveTypingDictationServices> services =
              testing::plainLiveTypingServices()) {
        // No input ever counts as held, so a return depends on the field and the clock alone.
        NativeLiveTypingReceipt::Environment environment{
            std::move(services), NativeLiveTypingScheduler::live(), [](int) { return false; }};
        auto receipt = std::make_shared<NativeLiveTypingReceipt>(on ? on : field, std::string("en"), 0, true,
                                                                 std::move(environment));
        receipt->receiveHypothesis(live, false);
        receipt->flushQueued();
        return receipt;
    }
    // The person left the field before the key came up: the final waits.
    std::shared_ptr<NativeLiveTypingReceipt> waitingFinal(const std::string& live, const std::string& final,
                                                          const std::shared_ptr<FieldStandIn>& on = nullptr) {
        const auto& target = on ? on : field;
        auto receipt = typed(live, target);
        // The focus goes after the live text is typed and before the final is requested. With the
        // focus still there the final would be typed at once and nothing would wait.
        target->focused = false;
        receipt->requestFinish(final, final,
                               [this](std::optional<std::string> text) { finished.push_back(text); });
        // Has to follow the request for the final: on a receipt without a waiting final it answers
        // false at once instead of keeping the completion.
        receipt->awaitReturn(final, [this](bool verified) { returned.push_back(verified); });
        return receipt;
    }

    std::shared_ptr<FieldStandIn> field = std::make_shared<FieldStandIn>();
    // An entry without text means that the completion ran but the final has not been delivered, as
    // happens when it starts to wait.
    std::vector<std::optional<std::string>> finished;
    // True for a rest that was typed and found in the field, false for a wait that ended in
    // another way.
    std::vector<bool> returned;
};

TEST_F(NativeLiveTypingReturnTest, AFinalKeptForTheReturnIsTypedOnceWithinTheHourAndExpiresAfterIt) {
    struct Case {
        double away;
        bool typedOnReturn;
    };
    // The limit itself is already too late: 3540 s away still gets the rest typed, 3600 s does
    // not.
    for (const Case c : {Case{59 * 60, true}, Case{60 * 60, false}}) {
        SCOPED_TRACE(c.away);
        field = std::make_shared<FieldStandIn>();
        finished.clear();
        returned.clear();
        // The log is not emptied between the cases, so each one compares with the count it started
        // from.
        const auto waits = logCount("Native live typing final waits for return to the original field");
        auto receipt = waitingFinal("hello", "hello world");
        ASSERT_EQ(finished, std::vector<std::optional<std::string>>{std::nullopt}) << "none while it waits";
        EXPECT_TRUE(receipt->isWaitingForReturn());
        EXPECT_EQ(NativeLiveTypingReceipt::waitingCount(), 1);
        EXPECT_EQ(logCount("Native live typing final waits for return to the original field"), waits + 1);
        // Splits the final at what is in the field: "hello" has landed and " world", with its
        // leading space, is still owed.
        EXPECT_EQ(receipt->landedPart("hello world", "hello world"),
                  (DictationRemainder::Record{"hello", " world", false, std::nullopt}))
            << "what the menu keeps";
        clock.advance(c.away);
        EXPECT_EQ(field->value, "hello");
        // In the second case the wait has already expired when the focus returns, so the return
        // must find nothing to type.
        field->focused = true;
        clock.advance(2);
        EXPECT_EQ(field->value, c.typedOnReturn ? "hello world" : "hello");
        EXPECT_EQ(NativeLiveTypingReceipt::waitingCount(), 0);
        EXPECT_EQ(returned, std::vector<bool>{c.typedOnReturn});
        EXPECT_EQ(receipt->stopReason() ==
                      std::optional<std::string>("pending return expired after one hour"),
                  !c.typedOnReturn);
        // More time with the focus in place would show a second delivery as a repeated " world".
        clock.advance(5);
        EXPECT_EQ(field->value, c.typedOnReturn ? "hello world" : "hello") << "typed once";
    }
    // One line for both cases together, since only the return within the hour posts a suffix.
    EXPECT_EQ(logCount("Native live typing pending return: suffix posted; checking field delivery"), 1);
}

TEST_F(NativeLiveTypingReturnTest, AReturnCompletionIsAnsweredAtOnceWithoutAWaitAndChainedWithOne) {
    auto receipt = typed("hello");
    // Each completion adds its own pair of numbers, 0 or 1 and 10 or 11, so the list shows which
    // one answered, in what order and with what result.
    std::vector<int> calls;
    receipt->awaitReturn("hello", [&](bool verified) { calls.push_back(verified ? 1 : 0); });
    EXPECT_EQ(calls, std::vector<int>{0}) << "no final waits";

    auto waiting = waitingFinal("abc", "abc def", std::make_shared<FieldStandIn>());
    // The helper has already registered a completion on this receipt. A second one must join it
    // and not replace it, so the stop is heard in `returned` as well as in `calls`.
    waiting->awaitReturn("abc def", [&](bool verified) { calls.push_back(verified ? 11 : 10); });
    waiting->stop("gone");
    // A second stop changes nothing: the reason stays "gone", one log line stands and neither
    // completion runs again.
    waiting->stop("again");
    EXPECT_EQ(calls, (std::vector<int>{0, 10})) << "both completions hear the end";
    EXPECT_EQ(returned, std::vector<bool>{false});
    EXPECT_EQ(waiting->stopReason(), "gone");
    EXPECT_EQ(logLinesStarting("Native live typing stopped: ").size(), 1u);
}

TEST_F(NativeLiveTypingReturnTest, AFourthWaitingTailStopsTheOldestAndThreeWait) {
    std::vector<std::shared_ptr<NativeLiveTypingReceipt>> receipts;
    // Each receipt has a field of its own, so it is the number of waiting finals that ends the
    // first one, not a clash over a field.
    for (int i = 0; i < 4; ++i) {
        receipts.push_back(waitingFinal("abc", "abc def", std::make_shared<FieldStandIn>()));
    }
    EXPECT_EQ(NativeLiveTypingReceipt::waitingCount(), 3);
    EXPECT_EQ(receipts[0]->stopReason(),
              "more tails waited than the limit of 3; the oldest is left to history");
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(receipts[static_cast<std::size_t>(i)]->isStopped());
    }
}

TEST_F(NativeLiveTypingReturnTest, APartlyLandedTextIsReadTwiceThenTheRestIsTypedAgainUnderTheCaretRule) {
    for (const char* rule : {"caret", "proof"}) {
        SCOPED_TRACE(rule);
        useRule(rule);
        field = std::make_shared<FieldStandIn>();
        auto receipt = typed("hello brave new world");
        // All 21 characters count as typed before the pause, so what the field lacks afterwards
        // was posted and then dropped.
        receipt->pause("mouse focus transition", true);
        field->value = "hello brave ne"; // the application dropped the last seven
        clock.advance(0.4);
        // Under the proof rule the shorter text is a changed field, and the first check ends the
        // receipt.
        if (std::string(rule) == "proof") {
            EXPECT_EQ(receipt->stopReason(), "the original field or caret changed while focus was away");
            continue;
        }
        // The field holds the first 14 characters, so 21 - 14 = 7 are owed, "w world". They are
        // not typed yet: a field that is merely slow could still take them in, and they would then
        // stand twice.
        EXPECT_EQ(
            logCount("Native live typing: 14 of the 21 posted characters stand before the caret; the field "
                     "is read again before the rest is typed"),
            1);
        EXPECT_TRUE(receipt->isPaused());
        // The second read finds the same 14 characters, which shows that the rest is not on its
        // way.
        clock.advance(0.4);
        EXPECT_EQ(
            logCount("Native live typing resumed after 14 of the 21 posted characters landed; the other 7 "
                     "are typed again"),
            1);
        receipt->flushQueued();
        EXPECT_EQ(field->value, "hello brave new world");
    }
}

TEST_F(NativeLiveTypingReturnTest, AChangedFieldUnderTheCaretRuleIsTakenAsTheNewStart) {
    auto receipt = typed("hello brave new world");
    receipt->pause("mouse focus transition", true);
    // Nothing of the typed text is left at the start of the field to continue from. The caret rule
    // applies here without useRule(): the receipt logs the refusal that the other rule would have
    // made and goes on at the caret.
    field->value = "something else entirely";
    clock.advance(0.4);
    EXPECT_FALSE(receipt->isPaused());
    EXPECT_EQ(logLinesStarting("Native live typing caret rule: return to the field would have refused (the "
                               "original field or caret changed while focus was away)")
                  .size(),
              1u);
    EXPECT_EQ(logCount("Native live typing resumed at the current caret of the changed field"), 1);
}

TEST_F(NativeLiveTypingReturnTest, TheRecreatedFieldIsSearchedAtMostOncePerInterval) {
    auto receipt = typed("abc");
    field->focused = false;
    receipt->pause("mouse focus transition", true);
    // The first search comes with the return check at 0.4 s and the next ones 1.2 s apart, so the
    // fourth is due at 4.0 s and 3.3 s sees three.
    clock.advance(3.3);
    EXPECT_EQ(field->recreatedSearches, 3) << "at 0.4, 1.6 and 2.8 s";
    EXPECT_TRUE(receipt->isPaused()) << "no rebuilt field: the receipt stays away";
    EXPECT_EQ(logCount("Native live typing resumed at the current caret of the changed field"), 0);

    auto rebuilt = std::make_shared<FieldStandIn>();
    rebuilt->value = "abc";
    // The rebuilt field holds exactly the typed "abc", which is what the receipt recognises it by.
    field->recreated = rebuilt;
    // Moves the clock from 3.3 to 4.5 s, past the search due at 4.0 s. From then on the receipt's
    // target is the rebuilt field.
    clock.advance(1.2);
    EXPECT_EQ(receipt->target(), rebuilt);
    EXPECT_EQ(
        logCount("Native live typing found its text in a recreated field of Editor; continuing there after "
                 "3 characters"),
        1);
    EXPECT_FALSE(receipt->isPaused());
}

TEST_F(NativeLiveTypingReturnTest, ALateReturnOffersTheRestOnlyWhenEnoughOfItIsInTheField) {
    struct Case {
        std::string live;
        double away;
        std::string stopEnd; // none: typed as before
    };
    // Two limits are tried from both sides. A return after 4 s still types by itself and one after
    // 6 s does not; at 6 s, eleven typed characters are too few to recognise the field by, while
    // the twelve of "hello there!" are enough to offer the rest.
    const Case cases[] = {
        {"hello there", 6,
         "too little of it is in the field to recognise the field by, so the rest stays in the menu"},
        {"hello there!", 6, "the rest is offered on the corner plate"},
        {"hello there!", 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.live + " " + std::to_string(c.away));
        field = std::make_shared<FieldStandIn>();
        returned.clear();
        const std::string final = c.live + " more";
        // The rest is put into the menu's record by the test itself, so that the last check can
        // tell whether a late return leaves it there.
        DictationRemainder::record(final, c.live, " more", false, std::nullopt, {final});
        auto receipt = waitingFinal(c.live, final);
        // The focus returns 0.2 s before the nominal time and the clock then runs 0.4 s on, so for
        // 6 s the check falls between 5.8 and 6.2 s.
        clock.advanceTo(clock.uptime() + c.away - 0.2);
        field->focused = true;
        clock.advance(0.4);
        if (c.stopEnd.empty()) {
            EXPECT_EQ(field->value, final);
            continue;
        }
        EXPECT_EQ(field->value, c.live) << "nothing typed by itself";
        ASSERT_TRUE(receipt->stopReason());
        EXPECT_TRUE(receipt->stopReason()->starts_with("the return came ")) << *receipt->stopReason();
        EXPECT_TRUE(receipt->stopReason()->ends_with(" ms after the tail began to wait; " + c.stopEnd));
        EXPECT_TRUE(receipt->tailOfferedOnReturn());
        EXPECT_EQ(returned, std::vector<bool>{false});
        EXPECT_TRUE(DictationRemainder::rest(final)) << "the rest stays in the menu";
    }
}

TEST_F(NativeLiveTypingReturnTest, ASupersessionWhoseFirstReadRunsOutOfTimeRevokesTheRest) {
    useRule("proof");
    auto first = waitingFinal("abc", "abc def", std::make_shared<FieldStandIn>());
    auto second = waitingFinal("abc", "abc def", std::make_shared<FieldStandIn>());
    // Both fields answer that the focus is in another field, and each such answer costs 0.2 s of
    // the clock with the main thread blocked. A slow application is imitated this way without real
    // waiting.
    for (const auto& receipt : {first, second}) {
        auto target = std::static_pointer_cast<FieldStandIn>(receipt->target());
        target->focused = true;
        target->standing = NativeLiveTypingFocusStanding::anotherField;
        target->onFocusStanding = [this] { clock.advance(0.2, platform::ManualClock::Main::blocked); };
    }
    // The receipts are judged one after the other against the same allowance of time. The first
    // gets its answer and is kept; by the second the time is used up, and without an answer its
    // rest is revoked.
    NativeLiveTypingReceipt::supersedePendingReturns(true);
    EXPECT_FALSE(first->isStopped());
    // The line counts two tails because it is written while the second one still waits; afterwards
    // one is left.
    EXPECT_EQ(
        logCount("Native live typing pending return kept in Editor: the next capture is in another field "
                 "of the same application; 2 tail(s) wait"),
        1);
    EXPECT_EQ(second->stopReason(),
              "a new capture superseded the pending return: the focus reads at its start ran out of time");
    EXPECT_EQ(NativeLiveTypingReceipt::waitingCount(), 1);
}

TEST_F(NativeLiveTypingReturnTest, ANewCaptureInAnotherDocumentOfTheFieldKeepsATwelveUnitTailWaiting) {
    useRule("caret");
    // The live part is twelve characters long, the length that was enough to recognise a field by
    // in the late return cases above.
    auto receipt = waitingFinal("hello world!", "hello world! again");
    ASSERT_TRUE(receipt->isWaitingForReturn());
    // The same field has the focus again but shows another title and text. The clock stands still
    // from here on, so no return check can run before the new capture is judged.
    field->focused = true;
    field->title = "Another document";
    field->value = "a letter about something else";
    NativeLiveTypingReceipt::supersedePendingReturns(true);
    EXPECT_FALSE(receipt->isStopped());
    EXPECT_TRUE(receipt->isWaitingForReturn());
    EXPECT_EQ(logCount("Native live typing pending return kept in Editor: the next capture is in another document "
                       "of the same field; 1 tail(s) wait"),
              1);
    // Keeping the tail must not mean typing it here: " again" belongs to the first document.
    EXPECT_EQ(field->value, "a letter about something else") << "nothing typed into the other document";
}

TEST_F(NativeLiveTypingReturnTest, AFinalWithALineBreakIsPastedOrTypedAsOnePlainLine) {
    using Outcome = NativeLiveTypingPasteOutcome;
    struct Case {
        const char* rule;
        Outcome outcome;
        std::optional<std::string> completed;
        std::string value;
        std::string line;
    };
    // The paste result and the rule decide together. An unsupported break becomes a space and the
    // suffix is typed plainly. An unverified paste ends without text under "proof", but under
    // "caret" it completes with the full final, although this field still holds only "hello", and
    // the log notes the refusal.
    const Case cases[] = {
        {"proof", Outcome::inserted, "hello\nworld", "hello\nworld", "live-typing/audit: exact"},
        {"proof", Outcome::unsupported, "hello world", "hello world",
         "Native live typing: final paragraph unsupported; delivered plain text"},
        {"proof", Outcome::unverified, std::nullopt, "hello",
         "live-typing/audit: skipped - the multiline final suffix was not verified"},
        {"caret", Outcome::unverified, "hello\nworld", "hello",
         "Native live typing caret rule: final paragraph receipt would have refused (the multiline final "
         "suffix "
         "was not verified)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(static_cast<int>(c.outcome)));
        useRule(c.rule);
        field = std::make_shared<FieldStandIn>();
        field->pasteOutcome = c.outcome;
        auto receipt = typed("hello");
        finished.clear();
        receipt->requestFinish("hello\nworld", "hello\nworld",
                               [this](std::optional<std::string> text) { finished.push_back(text); });
        // Leaves time for the audit, whose line is part of the expected result in some cases.
        clock.advance(3);
        EXPECT_EQ(finished, std::vector<std::optional<std::string>>{c.completed});
        EXPECT_EQ(field->value, c.value);
        // The same in all four cases: the suffix is offered as a batch once, with its break, and
        // the outcome does not lead to a second paste.
        EXPECT_EQ(field->pasted, std::vector<std::string>{"\nworld"});
        EXPECT_FALSE(logLinesStarting(c.line).empty()) << c.line;
    }
}

TEST_F(NativeLiveTypingReturnTest, APlainFinalGivesTheWordAfterTheRefusedParagraphItsLetterAsSpoken) {
    useRule("proof");
    field->pasteOutcome = NativeLiveTypingPasteOutcome::unsupported;
    // Uses the live dictation services and not the plain ones, because spoken commands have to be
    // recognised here.
    auto receipt = typed(
        "hello insert", field,
        std::make_shared<const NativeLiveTypingDictationServices>(NativeLiveTypingDictationServices::live()));
    // "insert" may be the start of a spoken command, so it is held back while the text is still
    // live, and only "hello " with its space is typed.
    ASSERT_EQ(field->value, "hello ");
    receipt->requestFinish("hello insert new paragraph world", "hello insert new paragraph world",
                           [this](std::optional<std::string> text) { finished.push_back(text); });
    clock.advance(3);
    // The command turns into two line breaks and makes the next word start a paragraph, hence the
    // capital "W". Once the paragraph is refused that reason is gone, so the plain text has
    // "world" in small letters, directly after the space already in the field.
    EXPECT_EQ(field->pasted, std::vector<std::string>{"\n\nWorld"}) << "the paragraph was offered first";
    EXPECT_EQ(field->value, "hello world");
    EXPECT_EQ(finished, std::vector<std::optional<std::string>>{"hello world"});
    EXPECT_EQ(logCount("Native live typing: final paragraph unsupported; delivered plain text"), 1);
}

TEST_F(NativeLiveTypingReturnTest, APlainFinalWithALaterLineBreakIsTheSuffixFlattened) {
    useRule("proof");
    field->pasteOutcome = NativeLiveTypingPasteOutcome::unsupported;
    auto receipt = typed("hello");
    // The break stands inside the suffix and not at its start: " there\nworld" follows the typed
    // "hello", and its break turns into one space.
    receipt->requestFinish("hello there\nworld", "hello there\nworld",
                           [this](std::optional<std::string> text) { finished.push_back(text); });
    clock.advance(3);
    EXPECT_EQ(field->value, "hello there world");
    EXPECT_EQ(finished, std::vector<std::optional<std::string>>{"hello there world"});
}

TEST_F(NativeLiveTypingReturnTest, AFieldThatRefusesTheFinalSuffixKeepsTheFinalWaiting) {
    auto receipt = typed("hello");
    // Refusal begins after "hello" has landed, so the field has its focus and still can't take the
    // rest. This leads to the same wait as a lost focus does.
    field->acceptsTyping = false;
    receipt->requestFinish("hello world", "hello world",
                           [this](std::optional<std::string> text) { finished.push_back(text); });
    // The completion runs at once without text, so the caller is not held up while the rest waits.
    EXPECT_EQ(finished, std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_TRUE(receipt->isWaitingForReturn()) << "the rest waits instead of being lost";
    EXPECT_EQ(NativeLiveTypingReceipt::waitingCount(), 1);
    EXPECT_EQ(
        logLinesStarting("Native live typing paused: the original field could not accept the final suffix")
            .size(),
        1u);
    EXPECT_EQ(field->value, "hello");
}

TEST_F(NativeLiveTypingReturnTest, TheFinalBeforeAWordRightOfTheCaretEndsWithOneSpace) {
    for (const bool spaces : {true, false}) {
        SCOPED_TRACE(spaces);
        field = std::make_shared<FieldStandIn>();
        field->spaces = spaces;
        // `value` is the text left of the caret and `after` the text right of it. Together they
        // read "Hi world" with the caret at 3, just as the snapshot says, and all of it is set
        // before the receipt is made.
        field->value = "Hi ";
        field->after = "world";
        field->armedOn = DeliveryRepair::FieldSnapshot{"Hi world", 3, 0, std::nullopt};
        auto receipt = typed("hello");
        const auto before = logLinesStarting("Native live typing: one space after the final").size();
        receipt->requestFinish("hello there", "hello there", [](std::optional<std::string>) {});
        EXPECT_EQ(field->value + field->after, "Hi hello there world");
        // With `spaces` set, the last packet is the whole suffix with its closing space, " there
        // ". Without it the space goes out as a packet of its own after the suffix.
        EXPECT_EQ(field->packets.back(), spaces ? " there " : " ");
        const auto lines = logLinesStarting("Native live typing: one space after the final");
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back(),
                  spaces ? "Native live typing: one space after the final, before the word right of "
                           "the caret (in the final's own write)"
                         : "Native live typing: one space after the final, before the word right of "
                           "the caret");
    }
}

TEST_F(NativeLiveTypingReturnTest, TheAuditLabelNamesTheAnchorOfTheKeyDownReading) {
    struct Case {
        std::optional<std::int64_t> caret;
        const char* anchor;
    };
    // A reading with a caret position, even position 0, anchors the audit at the caret. One
    // without a position leaves the tail of the text as the anchor.
    for (const Case c : {Case{0, "anchor caret"}, Case{std::nullopt, "anchor tail"}}) {
        SCOPED_TRACE(c.anchor);
        field = std::make_shared<FieldStandIn>();
        field->armedOn = DeliveryRepair::FieldSnapshot{"", c.caret, 0, std::nullopt};
        auto receipt = typed("hello");
        const auto before = logLinesStarting("live-typing/audit: ").size();
        // The final equals the live text, so nothing is added at the end and the label reads "5
        // live + 0 final".
        receipt->requestFinish("hello", "hello", [](std::optional<std::string>) {});
        clock.advance(3);
        const auto lines = logLinesStarting("live-typing/audit: ");
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(
            lines.back().find("Editor, 5 chars: 5 live + 0 final, 1 paced batches, " + std::string(c.anchor)),
            std::string::npos)
            << lines.back();
    }
}

TEST_F(NativeLiveTypingReturnTest, AClickBackIntoTheFieldAsItWasLeftGoesOnInsideTheCutWord) {
    // Built by hand because typed() flushes at once, and this test needs characters still queued
    // when the person leaves.
    NativeLiveTypingReceipt::Environment environment{
        testing::plainLiveTypingServices(), NativeLiveTypingScheduler::live(), [](int) { return false; }};
    auto receipt =
        std::make_shared<NativeLiveTypingReceipt>(field, std::string("en"), 0, true, std::move(environment));
    receipt->startMonitors();
    receipt->receiveHypothesis("hello world", false);
    // "h" goes out at once and 0.2 s holds six steps of 0.03 s, which makes seven characters:
    // "hello w".
    clock.advance(0.2);
    ASSERT_EQ(receipt->typed(), "hello w") << "the leave cuts a word";
    // The focus is taken away before the click is sent, so the checks that follow the pause find
    // the person gone.
    field->focused = false;
    desktop.inputEvents().click({900, 900});
    clock.advance(0.5);
    ASSERT_TRUE(receipt->isPaused());
    field->focused = true;
    // Set before the second click, which has to count as a click into the field.
    field->insideFrame = true;
    desktop.inputEvents().click({10, 10});
    clock.advance(2);
    receipt->flushQueued();
    EXPECT_EQ(field->value, "hello world");
    EXPECT_EQ(logCount("Native live typing resumed in the unchanged original field"), 1);
    // A caret left in the middle of a word must not pass for an edit by the person. If it did, the
    // receipt would take the field as a new start instead of joining "orld" to the "w".
    EXPECT_EQ(logLinesStarting("Native live typing took the field as the person edited it").size(), 0u);
}

} // namespace
} // namespace marlet
