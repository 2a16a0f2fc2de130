/*
 * Tests how one field is chosen for automatic focus and how the focus and the caret are then set,
 * without a desktop or a clock. The choice works on plain Field values. The sequence receives
 * every action as a function, and ScriptedSteps supplies functions that note their call and answer
 * from a script. Its scheduler runs the work at once, so a whole sequence with all its waits is
 * over when run() returns.
 */
#include "delivery/DictationAutofocusPolicy.hpp"

#include <deque>
#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::DictationAutofocusPolicy;
using platform::AXRange;

namespace {

TEST(DictationAutofocusPolicyTest, picksTheOnlyEligibleCandidateOfACompleteSearch) {
    const Field plain;
    Field noCaret;
    noCaret.caret.reset();
    noCaret.utf16Length = 40;
    Field selected;
    selected.caret = AXRange{3, 5};
    Field notFocusable;
    notFocusable.focusSettable = false;
    Field hidden;
    hidden.visible = false;
    EXPECT_EQ(pickField({plain}, true), 0u);
    // The answer is the index in the list as given, not among the eligible fields.
    EXPECT_EQ(pickField({hidden, plain}, true), 1u);
    // An incomplete search may have missed a second candidate, so even a single one is not picked.
    // Two eligible fields are refused as well, since nothing tells them apart.
    EXPECT_EQ(pickField({plain}, false), std::nullopt);
    EXPECT_EQ(pickField({plain, plain}, true), std::nullopt);
    EXPECT_EQ(pickField({selected}, true), std::nullopt);
    EXPECT_EQ(pickField({notFocusable}, true), std::nullopt);
    // Without a known caret the position falls back to the end of the text, here 40. A selection,
    // such as five units from 3, gives no position, because it is not a single point.
    EXPECT_EQ(caretPosition(noCaret), 40);
    Field atTwelve;
    atTwelve.caret = AXRange{12, 0};
    EXPECT_EQ(caretPosition(atTwelve), 12);
    EXPECT_EQ(caretPosition(selected), std::nullopt);
    Field lost;
    lost.caret = AXRange{notFound, 0};
    // Six editors go in and the hidden one drops out as off the window, which leaves five
    // candidates: two eligible, one selected, one not focusable and one with an invalid caret.
    EXPECT_EQ(eligibilitySummary({plain, plain, selected, notFocusable, hidden, lost}, false),
              "complete=false editors=6 candidates=5 eligible=2 nonEditor=0 offWindow=1 disabled=0 secure=0 "
              "excluded=0 notFocusable=1 selected=1 invalidCaret=1");
}

// Steps that record their order and answer from scripts.
struct ScriptedSteps {
    std::vector<std::string> calls;
    std::deque<bool> validity;  // true when empty
    std::deque<bool> readbacks; // false when empty
    std::vector<double> waits;
    std::vector<FocusReadback> reports;
    std::vector<std::string> stages;
    // Stays empty until the completion is called, so a sequence that never finishes differs from
    // one that failed.
    std::optional<bool> result;

    Steps steps() {
        Steps s;
        // Takes the next answer off the script, or the fallback once the script is used up. A test
        // therefore scripts only the answers that depart from the fallback.
        const auto from = [](std::deque<bool>& script, bool otherwise) {
            if (script.empty()) {
                return otherwise;
            }
            bool answer = script.front();
            script.pop_front();
            return answer;
        };
        // The comma operator notes the call first and then yields the answer. The lambdas hold
        // `this`, so the object must outlive the steps made from it.
        s.validity = [this, from] { return calls.push_back("validity"), from(validity, true); };
        s.focusWrite = [this] { return calls.push_back("focus"), true; };
        s.focusReadback = [this, from] { return calls.push_back("readback"), from(readbacks, false); };
        s.caretWrite = [this] { return calls.push_back("caret"), true; };
        s.caretReadback = [this] { return calls.push_back("caret-readback"), true; };
        s.readbackReport = [this](const FocusReadback& r) { reports.push_back(r); };
        s.stageReport = [this](std::string_view stage) { stages.emplace_back(stage); };
        s.scheduler = [this](double seconds, std::function<void()> work) {
            waits.push_back(seconds);
            work();
        };
        return s;
    }
    void run() {
        focusAndPlaceCaret(steps(), [this](bool ok) { result = ok; });
    }
};

TEST(DictationAutofocusPolicyTest, aLateFocusIsReadBackAfterGrowingWaits) {
    ScriptedSteps late;
    // The first two readbacks fail and the third succeeds, which costs the waits of 0.02 and 0.04.
    // The report holds the number of attempts, whether the focus arrived and whether a release cut
    // the wait short.
    late.readbacks = {false, false, true, true};
    late.run();
    EXPECT_EQ(late.result, true);
    EXPECT_EQ(late.waits, (std::vector<double>{0.02, 0.04}));
    EXPECT_EQ(late.reports, (std::vector<FocusReadback>{{3, true, false}}));

    ScriptedSteps never;
    never.run();
    EXPECT_EQ(never.result, false);
    // The waits double four times between five attempts, 0.3 seconds in all, and then the sequence
    // gives up.
    EXPECT_EQ(never.waits, (std::vector<double>{0.02, 0.04, 0.08, 0.16}));
    EXPECT_EQ(never.reports, (std::vector<FocusReadback>{{5, false, false}}));
    EXPECT_EQ(never.stages, std::vector<std::string>{"focus-readback"});
}

TEST(DictationAutofocusPolicyTest, aReleaseStopsTheSequenceAtItsNextStep) {
    ScriptedSteps betweenWrites; // before focus, after focus, then the release
    betweenWrites.validity = {true, true, false};
    betweenWrites.readbacks = {true};
    betweenWrites.run();
    EXPECT_EQ(betweenWrites.result, false);
    EXPECT_EQ(betweenWrites.stages, std::vector<std::string>{"before-caret"});
    // The third validity check answers false after the focus was confirmed, so the list ends there
    // and no caret write appears in it.
    EXPECT_EQ(betweenWrites.calls,
              (std::vector<std::string>{"validity", "focus", "validity", "readback", "validity"}));

    ScriptedSteps duringWait;
    // The same validity script as before, but now the readback fails first. The third check thus
    // falls after the first wait instead of before the caret, and the report shows one attempt
    // ended by the release.
    duringWait.validity = {true, true, false};
    duringWait.run();
    EXPECT_EQ(duringWait.reports, (std::vector<FocusReadback>{{1, false, true}}));
    EXPECT_EQ(duringWait.stages, std::vector<std::string>{"focus-readback-wait"});
}

TEST(DictationAutofocusPolicyTest, theImmediateSequenceReadsBackOnceWithoutAReport) {
    ScriptedSteps now;
    auto steps = now.steps();
    steps.stageReport = [&](std::string_view stage) { now.stages.emplace_back(stage); };
    // The readback script is empty and answers false. With no retry allowed, the sequence fails at
    // once and schedules nothing.
    EXPECT_FALSE(focusAndPlaceCaretNow(steps));
    EXPECT_TRUE(now.waits.empty());
    EXPECT_TRUE(now.reports.empty());
    EXPECT_EQ(now.stages, std::vector<std::string>{"focus-readback"});
    now.readbacks = {true, true};
    EXPECT_TRUE(focusAndPlaceCaretNow(now.steps()));
}

TEST(DictationAutofocusPolicyTest, armsLiveTypingOnlyForTheSameCaptureWithoutAReceipt) {
    // The only combination that arms; each row below flips exactly one of the four conditions.
    EXPECT_TRUE(armsLiveTyping(true, true, false, true));
    EXPECT_FALSE(armsLiveTyping(false, true, false, true));
    EXPECT_FALSE(armsLiveTyping(true, false, false, true));
    EXPECT_FALSE(armsLiveTyping(true, true, true, true));
    EXPECT_FALSE(armsLiveTyping(true, true, false, false));
}

} // namespace
