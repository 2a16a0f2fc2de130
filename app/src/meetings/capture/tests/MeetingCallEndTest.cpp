/*
 * Feeds the call-end decision with channel counts and times and compares the action it answers
 * with. Times are plain seconds passed in, so nothing waits. The table test uses a fresh decision
 * for each timeline, and within a timeline the order of steps matters because the decision
 * remembers earlier ones. A second test follows a single decision through an offer and two resets.
 */
#include "meetings/capture/MeetingCallEnd.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace marlet {
namespace {

using Action = MeetingCallEnd::Action;

// One observation or tick at a time, with the answer expected.
struct Step {
    enum Kind { observe, tick } kind;
    double at;
    // Device and channels are used only by an observation. A step that names no answer expects
    // nothing, so a plain drop also checks that it triggers no action by itself.
    int channels = 0;
    std::uint32_t device = 70;
    Action answer = Action::nothing;
};

TEST(MeetingCallEndTest, AReleaseAfterAStableStretchIsOfferedThenWithdrawn) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The first timeline sets the limits: 2 channels hold from 0 to 12, over the 10 s needed; the
    // offer comes at 12 + 3 = 15 and ends at 15 + 15 = 30. Ticks at 14.9 and 29.9 check that
    // neither comes early. In the last case the offer is due at 15, not at 14 + 3 = 17, as the
    // second drop does not restart the wait.
    const std::vector<Case> cases = {
        {"a drop after 12 s offers 3 s later and withdraws 15 s after that",
         {{Step::observe, 0, 2},
          {Step::observe, 12, 1},
          {Step::tick, 14.9, 0, 70, Action::nothing},
          {Step::tick, 15, 0, 70, Action::offer},
          {Step::tick, 29.9, 0, 70, Action::nothing},
          {Step::tick, 30, 0, 70, Action::withdraw},
          {Step::tick, 60, 0, 70, Action::nothing}}},
        {"a drop after 8 s is no release",
         {{Step::observe, 0, 2}, {Step::observe, 8, 1}, {Step::tick, 30, 0, 70, Action::nothing}}},
        {"exactly 10 s is a release",
         {{Step::observe, 0, 2}, {Step::observe, 10, 1}, {Step::tick, 13, 0, 70, Action::offer}}},
        {"a rise within 3 s cancels the release",
         {{Step::observe, 0, 2},
          {Step::observe, 12, 1},
          {Step::observe, 13, 2},
          {Step::tick, 20, 0, 70, Action::nothing}}},
        {"a rise while offered withdraws",
         {{Step::observe, 0, 2},
          {Step::observe, 12, 1},
          {Step::tick, 15, 0, 70, Action::offer},
          {Step::observe, 16, 2, 70, Action::withdraw}}},
        {"another device while offered withdraws",
         {{Step::observe, 0, 2},
          {Step::observe, 12, 1},
          {Step::tick, 15, 0, 70, Action::offer},
          {Step::observe, 16, 1, 71, Action::withdraw},
          {Step::tick, 40, 0, 71, Action::nothing}}},
        {"a drop while offered is ignored",
         {{Step::observe, 0, 4},
          {Step::observe, 12, 2},
          {Step::tick, 15, 0, 70, Action::offer},
          {Step::observe, 26, 1},
          {Step::tick, 30, 0, 70, Action::withdraw},
          {Step::tick, 40, 0, 70, Action::nothing}}},
        {"a quick second drop keeps the first release",
         {{Step::observe, 0, 4},
          {Step::observe, 12, 2},
          {Step::observe, 14, 1},
          {Step::tick, 15, 0, 70, Action::offer}}},
    };
    for (const auto& c : cases) {
        MeetingCallEnd decision;
        for (const auto& step : c.steps) {
            const Action answer = step.kind == Step::observe
                                      ? decision.observe(step.device, step.channels, step.at)
                                      : decision.tick(step.at);
            EXPECT_EQ(answer, step.answer) << c.name << " at " << step.at;
        }
    }
}

TEST(MeetingCallEndTest, ResetWithdrawsAnOfferAndClearsEverything) {
    MeetingCallEnd decision;
    decision.observe(70, 2, 0);
    decision.observe(70, 1, 12);
    // The timer is needed as soon as a release is pending, before there is an offer.
    EXPECT_TRUE(decision.needsTimer());
    EXPECT_FALSE(decision.isOffered());
    EXPECT_EQ(decision.tick(15), Action::offer);
    EXPECT_TRUE(decision.isOffered());
    EXPECT_EQ(decision.reset(), Action::withdraw);
    EXPECT_FALSE(decision.needsTimer());
    EXPECT_FALSE(decision.device);
    EXPECT_EQ(decision.channels, 0);
    // The offer is already gone, so a second reset has nothing to withdraw.
    EXPECT_EQ(decision.reset(), Action::nothing);
}

} // namespace
} // namespace marlet
