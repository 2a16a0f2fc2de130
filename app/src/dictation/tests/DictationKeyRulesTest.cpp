/*
 * Checks small decision rules of dictation that take plain values and need no fixture: why nothing
 * was typed live, which pass keeps the worker busy, whether a recording can be decoded in time,
 * and whether a key press cancels. Where several conditions compete, the tests pin down their
 * order of precedence by changing a few arguments at a time. The busy state also appears inside an
 * absence reason, so its wording reaches the log value. A changed order or wording shows up here
 * as a failed row.
 */
#include "dictation/DictationBridgeCeiling.hpp"
#include "dictation/DictationEscapeCancel.hpp"
#include "dictation/DictationLiveTypingAbsence.hpp"
#include "platform/desktop/Event.hpp"

#include <gmock/gmock.h>
#include <unordered_set>

namespace marlet::testing {
namespace {

using AbsenceReason = DictationLiveTypingAbsence::Reason;
using AbsenceCase = AbsenceReason::Case;

// A target detail is logged word for word only if it is 1 to 48 characters long and passes a check
// on its characters. Lower-case letters, digits, hyphens and colons get through, as in
// "ax:no-focus-2". A slash, a capital, an underscore, an empty text or a 49th character turns the
// whole detail into "other".
TEST(DictationLiveTypingAbsenceTest, EachReasonHasItsLogValue) {
    struct Row {
        AbsenceReason reason;
        std::string value;
    };
    // The later rows give a bare Case, which converts to a Reason without a detail. The rows with
    // a detail go through the functions that make one.
    for (const auto& [reason, value] : {
             Row{AbsenceReason::workerBusy(DictationWorkerBusy::savedFilePass),
                 "worker-busy:saved-file-pass"},
             Row{AbsenceReason::target(std::string(48, 'a')), "target:" + std::string(48, 'a')},
             Row{AbsenceReason::target(std::string(49, 'a')), "target:other"},
             Row{AbsenceReason::target("ax:no-focus-2"), "target:ax:no-focus-2"},
             Row{AbsenceReason::target("ax/no-focus"), "target:other"},
             Row{AbsenceReason::target("No-focus"), "target:other"},
             Row{AbsenceReason::target("no_focus"), "target:other"},
             Row{AbsenceReason::target(""), "target:other"},
             Row{AbsenceReason::armedNothingTyped(true), "armed-nothing-typed:hypothesis"},
             Row{AbsenceReason::armedNothingTyped(false), "armed-nothing-typed:no-hypothesis"},
             Row{AbsenceCase::whisperEngine, "whisper-engine"},
             Row{AbsenceCase::liveTypingOff, "live-typing-off"},
             Row{AbsenceCase::workerUnavailable, "worker-unavailable"},
             Row{AbsenceCase::workerLost, "worker-lost"},
             Row{AbsenceCase::targetPending, "target:pending"},
             Row{AbsenceCase::noStableTarget, "no-stable-target"},
         }) {
        EXPECT_EQ(reason.logValue(), value);
    }
    EXPECT_EQ(DictationLiveTypingAbsence::logLine(AbsenceCase::notEligible),
              "Dictation live typing: none reason=not-eligible");
    EXPECT_EQ(AbsenceReason::target("a"), AbsenceReason::target("a"));
    // Equality looks at the detail as well as the case, so two target reasons with different texts
    // differ.
    EXPECT_NE(AbsenceReason::target("a"), AbsenceReason::target("b"));
    EXPECT_NE(AbsenceReason::armedNothingTyped(true), AbsenceReason::armedNothingTyped(false));
    EXPECT_NE(AbsenceReason::workerBusy(DictationWorkerBusy::liveFinal),
              AbsenceReason::workerBusy(DictationWorkerBusy::openSession));
}

TEST(DictationLiveTypingAbsenceTest, TheFirstCauseThatHoldsIsTheReason) {
    using DictationLiveTypingAbsence::availability;
    // The fourth argument is looked at first, then the first, second, third and fifth. Each call
    // makes one more of them true, and the reason moves on to the next one that is still false.
    // Only with all five true is there no reason.
    EXPECT_EQ(availability(false, false, false, false, false), AbsenceReason(AbsenceCase::noModel));
    EXPECT_EQ(availability(false, false, false, true, false), AbsenceReason(AbsenceCase::whisperEngine));
    EXPECT_EQ(availability(true, false, false, true, false), AbsenceReason(AbsenceCase::streamingOff));
    EXPECT_EQ(availability(true, true, false, true, false), AbsenceReason(AbsenceCase::modelNotReady));
    EXPECT_EQ(availability(true, true, true, true, false), AbsenceReason(AbsenceCase::languageUnsupported));
    EXPECT_EQ(availability(true, true, true, true, true), std::nullopt);

    using DictationLiveTypingAbsence::afterSession;
    // A session that was armed and typed something has no absence to explain. Armed without
    // typing, the third argument picks the hypothesis detail.
    EXPECT_EQ(afterSession(true, true, false, false, std::nullopt), std::nullopt);
    EXPECT_EQ(afterSession(true, false, true, false, std::nullopt), AbsenceReason::armedNothingTyped(true));
    // Without the fourth argument the detail is ignored, so even "ax" gives noStableTarget. With
    // it, a missing detail still gives noStableTarget, "pending" has a case of its own, and other
    // text becomes the target's detail.
    EXPECT_EQ(afterSession(false, false, false, false, "ax"), AbsenceReason(AbsenceCase::noStableTarget));
    EXPECT_EQ(afterSession(false, false, false, true, std::nullopt),
              AbsenceReason(AbsenceCase::noStableTarget));
    EXPECT_EQ(afterSession(false, false, false, true, "pending"), AbsenceReason(AbsenceCase::targetPending));
    EXPECT_EQ(afterSession(false, false, false, true, "ax"), AbsenceReason::target("ax"));
}

TEST(DictationWorkerBusyTest, TheLongestPassNamesTheBusyWorker) {
    // The arguments rank from last to first: the third outweighs the second, and the second the
    // first. With none of them set, the open session is what remains.
    EXPECT_EQ(DictationWorkerBusy::current(true, true, true), DictationWorkerBusy::secondOpinion);
    EXPECT_EQ(DictationWorkerBusy::current(true, true, false), DictationWorkerBusy::savedFilePass);
    EXPECT_EQ(DictationWorkerBusy::current(true, false, false), DictationWorkerBusy::liveFinal);
    EXPECT_EQ(DictationWorkerBusy::current(false, false, false), DictationWorkerBusy::openSession);
    for (DictationWorkerBusy busy : {DictationWorkerBusy::liveFinal, DictationWorkerBusy::savedFilePass,
                                     DictationWorkerBusy::secondOpinion, DictationWorkerBusy::openSession}) {
        // Each value must survive the trip through its raw text, and parsing is strict about case,
        // as "Live-final" shows below.
        EXPECT_EQ(DictationWorkerBusy::parse(busy.rawValue()), busy);
    }
    EXPECT_EQ(DictationWorkerBusy::parse("Live-final"), std::nullopt);
    // The duplicate collapses only if the hash and the equality of the type agree.
    std::unordered_set<DictationWorkerBusy> seen{DictationWorkerBusy::liveFinal,
                                                 DictationWorkerBusy::liveFinal};
    EXPECT_EQ(seen.size(), 1u);
}

TEST(DictationBridgeCeilingTest, AnHourOfAudioIsStillInsideTheDeadline) {
    // 115,200,000 over 3,600 seconds is 32,000 units for a second of audio, so the 320,000 used
    // below is ten seconds.
    const std::int64_t hour = 115'200'000;
    EXPECT_NEAR(DictationBridgeCeiling::estimatedDecodeSeconds(hour), 82.8, 1e-9);
    // The deadline does not grow in step with the length. Ten seconds add 2.5 to the base of 5; at
    // that rate an hour would add 900, but only 150 are expected. A negative length adds nothing
    // and leaves the base of 5.
    EXPECT_DOUBLE_EQ(DictationBridgeCeiling::defaultDeadline(hour), 155);
    EXPECT_DOUBLE_EQ(DictationBridgeCeiling::defaultDeadline(320'000), 5 + 2.5);
    EXPECT_DOUBLE_EQ(DictationBridgeCeiling::defaultDeadline(-5), 5);
    EXPECT_EQ(DictationBridgeCeiling::verdict(hour), std::nullopt);
    // The function passed in replaces the deadline. The estimate of 82.8 seconds exceeds 82.7 and
    // gives the refusal, while a deadline of exactly 82.8 is still accepted.
    EXPECT_EQ(DictationBridgeCeiling::verdict(hour, [](std::int64_t) { return 82.7; }),
              "longer than the worker can decode before its deadline");
    EXPECT_EQ(DictationBridgeCeiling::verdict(hour, [](std::int64_t) { return 82.8; }), std::nullopt);
}

TEST(DictationEscapeCancelTest, EscapeCancelsADictationOnlyWithoutExtraModifiers) {
    using platform::EventFlags::control;
    using platform::EventFlags::shift;
    constexpr std::uint64_t fn = platform::EventFlags::secondaryFn;
    // Holds the other arguments at values that allow a cancel, so only the two sets of modifier
    // flags decide. Key code 53 is Escape on a Mac keyboard.
    auto cancels = [](std::uint64_t flags, std::uint64_t shortcutFlags) {
        return DictationEscapeCancel::shouldCancel(true, false, false, true, 53, false, flags, shortcutFlags);
    };
    EXPECT_TRUE(cancels(0, 0));
    EXPECT_FALSE(cancels(shift, 0)) << "an extra Shift";
    // A person may still be holding the shortcut's modifiers when pressing Escape, so those are
    // not counted as extra. With Control as the shortcut, Control passes, but Control with Shift
    // does not.
    EXPECT_TRUE(cancels(control, control)) << "only the shortcut's own modifier";
    EXPECT_FALSE(cancels(control | shift, control));
    EXPECT_TRUE(cancels(fn | platform::EventFlags::alphaShift, 0)) << "Fn and Caps Lock do not count";
    // From here each call changes one argument of the accepted call, showing that each condition
    // can prevent the cancel on its own.
    EXPECT_FALSE(DictationEscapeCancel::shouldCancel(false, false, false, true, 53, false, 0, 0));
    EXPECT_FALSE(DictationEscapeCancel::shouldCancel(true, true, false, true, 53, false, 0, 0));
    EXPECT_FALSE(DictationEscapeCancel::shouldCancel(true, false, true, true, 53, false, 0, 0));
    EXPECT_FALSE(DictationEscapeCancel::shouldCancel(true, false, false, false, 53, false, 0, 0))
        << "our own";
    EXPECT_FALSE(DictationEscapeCancel::shouldCancel(true, false, false, true, 52, false, 0, 0));
    EXPECT_FALSE(DictationEscapeCancel::shouldCancel(true, false, false, true, 53, true, 0, 0));
    EXPECT_EQ(DictationEscapeCancel::outcome(true), DictationEscapeCancel::Outcome::historyOnly);
    EXPECT_EQ(DictationEscapeCancel::outcome(false), DictationEscapeCancel::Outcome::discard);
}

} // namespace
} // namespace marlet::testing
