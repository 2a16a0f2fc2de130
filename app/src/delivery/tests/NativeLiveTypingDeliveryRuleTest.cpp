/*
 * Checks which delivery rule a stored setting selects, what is logged when the caret rule skips a
 * refusal, which bundle identifiers raise the two application flags, and what happens to a waiting
 * tail. The rule tests write settings and then ask the rule functions, which read the settings
 * afresh at the call, so the order of set and expect matters within a test. The tail tests are
 * pure functions of their arguments and need no fixture.
 */
#include "delivery/NativeLiveTypingDeliveryRule.hpp"

#include "delivery/NativeLiveTypingPendingTails.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace Rules = NativeLiveTypingDeliveryRules;
namespace Tails = NativeLiveTypingPendingTails;
using Standing = NativeLiveTypingFocusStanding;

class NativeLiveTypingDeliveryRuleTest : public testing::AppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();
};

TEST_F(NativeLiveTypingDeliveryRuleTest, OnlyTheWordProofSelectsTheProofRuleAndEveryQuestionReadsTheSetting) {
    // Needs the key to be unset when the test starts, since a missing value has to fall back to
    // the caret rule.
    EXPECT_TRUE(Rules::isCaret()) << "absent";
    // Near misses of "proof" in case or with a trailing space must not match: the comparison is
    // exact, with no trimming or case folding.
    for (const char* value : {"caret", "PROOF", "Proof", "", "proof "}) {
        defaults.set(Rules::ruleKey, std::string(value));
        EXPECT_TRUE(Rules::isCaret()) << value;
    }
    // A value of another type under the same key counts as no choice, so a boolean true does not
    // switch the proof rule on.
    defaults.set(Rules::ruleKey, true);
    EXPECT_TRUE(Rules::isCaret()) << "not a string";
    defaults.set(Rules::ruleKey, std::string("proof"));
    EXPECT_FALSE(Rules::isCaret());
    EXPECT_EQ(Rules::current(), NativeLiveTypingDeliveryRule::proof);
    defaults.set(Rules::ruleKey, std::string("caret"));
    EXPECT_EQ(Rules::current(), NativeLiveTypingDeliveryRule::caret) << "a change applies at once";
    EXPECT_EQ(Rules::rawValue(NativeLiveTypingDeliveryRule::proof), "proof");
    EXPECT_EQ(Rules::rawValue(NativeLiveTypingDeliveryRule::caret), "caret");
}

TEST_F(NativeLiveTypingDeliveryRuleTest, ASkippedRefusalIsLoggedOnceUnderTheCaretRuleOnly) {
    // No rule is set yet, so the caret rule applies and this call writes the one expected line.
    // The second call comes after the switch to proof and must add nothing.
    Rules::logCaretOverride("paragraph preflight", "live-prefix-not-at-current-caret");
    defaults.set(Rules::ruleKey, std::string("proof"));
    Rules::logCaretOverride("return to the field",
                            "the original field or caret changed while focus was away");
    EXPECT_EQ(
        logLinesStarting("Native live typing caret rule: "),
        std::vector<std::string>{"Native live typing caret rule: paragraph preflight would have refused "
                                 "(live-prefix-not-at-current-caret); writing at the current caret"});
}

TEST_F(NativeLiveTypingDeliveryRuleTest, TheApplicationFlagsGoByExactBundleIdentifier) {
    struct Case {
        std::optional<std::string> bundle;
        bool following;
        bool verifiedWhenOn;
    };
    // Matching is case-sensitive on the whole identifier. The second entry shows that the two
    // flags are separate: it needs following text but does not require verified delivery even with
    // the switch on.
    const Case cases[] = {
        {"com.openai.codex", true, true},   {"com.tinyspeck.slackmacgap", true, false},
        {"com.OpenAI.codex", false, false}, {"com.apple.TextEdit", false, false},
        {std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        // The word "none" is just a label for failures; the functions themselves receive the empty
        // optional.
        const auto name = c.bundle.value_or("none");
        EXPECT_EQ(Rules::needsFollowingText(c.bundle), c.following) << name;
        EXPECT_EQ(Rules::requiresVerifiedDelivery(c.bundle, true), c.verifiedWhenOn) << name;
        // With the second argument false, no bundle here requires verified delivery, not even the
        // one that does when it is true.
        EXPECT_FALSE(Rules::requiresVerifiedDelivery(c.bundle, false)) << name;
    }
    EXPECT_FALSE(Rules::verifiedDeliveryEnabled());
    defaults.set(Rules::verifiedDeliveryKey, true);
    EXPECT_TRUE(Rules::verifiedDeliveryEnabled());
}

TEST(NativeLiveTypingPendingTailsTest, TheStandingDecidesWhetherAWaitingTailIsKeptRevokedOrOffered) {
    using Decision = Tails::Decision;
    EXPECT_EQ(Tails::decision(Standing::inField), Decision::offer());
    EXPECT_EQ(Tails::decision(Standing::holdsOurText), Decision::offer());
    EXPECT_EQ(Tails::decision(Standing::anotherField),
              Decision::keep("the next capture is in another field of the same application"));
    EXPECT_EQ(Tails::decision(Standing::anotherApplication),
              Decision::keep("the next capture is in another application"));
    EXPECT_EQ(
        Tails::decision(Standing::unclear),
        Decision::revoke(
            "a new capture superseded the pending return: focus could not be told apart from its field"));
    // Keeping the tail takes both arguments true; the other three combinations give this same
    // revocation.
    const auto revoked = Decision::revoke(std::string(Tails::sameFieldReason));
    EXPECT_EQ(Tails::sameFieldDecision(true, true),
              Decision::keep("the next capture is in another document of the same field"));
    EXPECT_EQ(Tails::sameFieldDecision(true, false), revoked);
    EXPECT_EQ(Tails::sameFieldDecision(false, true), revoked);
    EXPECT_EQ(Tails::sameFieldDecision(false, false), revoked);
    EXPECT_EQ(Tails::limit, 3u);
}

} // namespace
} // namespace marlet
