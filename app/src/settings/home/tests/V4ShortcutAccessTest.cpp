// The shortcut access check: the decision over the permissions, and the one step it takes for each
// state, with the microphone settled before Accessibility and the system prompt shown at most once.
#include "settings/home/V4ShortcutAccess.hpp"

#include "common/OnboardingMilestones.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using V4ShortcutAccess::Action;
using Mic = platform::Permissions::MicrophoneStatus;

namespace {

// The addresses are written out here and compared whole, so a change to either pane's address has
// to be made in the test too.
constexpr auto microphonePane = "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone";
constexpr auto accessibilityPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

TEST(V4ShortcutAccessDecision, TheMicrophoneIsSettledBeforeAccessibilityAndThePromptComesOnce) {
    struct Case {
        bool needsMicrophone;
        Mic microphone;
        bool trusted;
        bool asked;
        Action expected;
    };
    // The rows are tried in the order of the decision. While the microphone is needed and not
    // authorized, the other two inputs do not matter: the first row asks for it even though
    // Accessibility is trusted. After that, trust gives ready, and the asked flag chooses between
    // the prompt and the settings pane.
    const Case cases[] = {
        {true, Mic::notDetermined, true, true, Action::requestMicrophone},
        {true, Mic::notDetermined, false, false, Action::requestMicrophone},
        {true, Mic::restricted, true, false, Action::microphoneSettings},
        {true, Mic::denied, false, true, Action::microphoneSettings},
        {true, Mic::authorized, true, false, Action::ready},
        {true, Mic::authorized, false, false, Action::requestAccessibility},
        {true, Mic::authorized, false, true, Action::accessibilitySettings},
        // Without the microphone needed its state does not count.
        {false, Mic::notDetermined, true, false, Action::ready},
        {false, Mic::denied, true, true, Action::ready},
        {false, Mic::restricted, false, false, Action::requestAccessibility},
        {false, Mic::denied, false, true, Action::accessibilitySettings},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the message spells out the inputs of the one that failed.
        EXPECT_EQ(V4ShortcutAccess::action(c.needsMicrophone, c.microphone, c.trusted, c.asked), c.expected)
            << "needs " << c.needsMicrophone << ", microphone " << static_cast<int>(c.microphone)
            << ", trusted " << c.trusted << ", asked " << c.asked;
    }
}

class V4ShortcutAccessTest : public marlet::testing::AppTest {
protected:
    bool ensure(bool needsMicrophone) { return V4ShortcutAccess::ensure(needsMicrophone, effects); }
    platform::Permissions& permissions() { return desktop.permissions(); }
    std::vector<std::string> opened() { return desktop.workspace().openedURLs(); }
    // An empty optional means that the flag was not written at all, which is different from a
    // stored false. The tests use this to show that a path left the defaults alone.
    static std::optional<bool> askedFlag() {
        return platform::Defaults::standard().boolValue(OnboardingMilestones::accessibilityPromptedKey);
    }

    int tapRemovals = 0;
    // Each removal notes whether the prompt had already been asked for, to show the order.
    std::vector<int> promptsAtRemoval;
    // The effect stands in for taking down the event taps and reads the prompt count at that
    // moment, so a removal before the prompt records 0 and one after it records 1.
    V4ShortcutAccess::Effects effects{.removeEventTaps = [this] {
        ++tapRemovals;
        promptsAtRemoval.push_back(permissions().accessibilityPrompts());
    }};
};

// The desktop starts with both permissions granted, so the other tests set only what they take
// away. Both calls must leave no trace: no request, prompt, pane, flag or tap removal.
TEST_F(V4ShortcutAccessTest, WithEverythingGrantedItAnswersTrueAndOpensWritesAndRemovesNothing) {
    EXPECT_TRUE(ensure(true));
    EXPECT_TRUE(ensure(false));
    EXPECT_EQ(permissions().microphoneRequests(), 0);
    EXPECT_EQ(permissions().accessibilityPrompts(), 0);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(askedFlag(), std::nullopt);
    EXPECT_EQ(tapRemovals, 0);
}

TEST_F(V4ShortcutAccessTest, AGrantedMicrophoneLeadsAfterAPauseIntoTheAccessibilityPrompt) {
    permissions().setMicrophoneStatus(Mic::notDetermined);
    permissions().setAccessibilityTrusted(false);
    permissions().setMicrophoneAnswer(true);

    // The call returns false even though the microphone gets granted: the answer is about access
    // at the time of the call, and the rest follows later on the clock.
    EXPECT_FALSE(ensure(true));
    EXPECT_EQ(permissions().microphoneRequests(), 1);
    // The pause is 0.3 s, checked from both sides at 0.29 s and 0.31 s. Until it ends, the taps
    // stay up as well.
    clock.advance(0.29);
    EXPECT_EQ(permissions().accessibilityPrompts(), 0) << "the follow-up waits its pause";
    EXPECT_EQ(tapRemovals, 0);
    clock.advance(0.02);
    EXPECT_EQ(permissions().accessibilityPrompts(), 1);
    EXPECT_EQ(promptsAtRemoval, std::vector<int>{0}) << "the taps come down before the prompt";
    EXPECT_EQ(askedFlag(), true);
    EXPECT_TRUE(opened().empty());

    // The microphone is now authorized and the flag stored, so the second attempt goes straight to
    // the pane. It takes the taps down again first or alongside, which makes two removals, and
    // asks for the microphone no more.
    EXPECT_FALSE(ensure(true));
    EXPECT_EQ(opened(), std::vector<std::string>{accessibilityPane}) << "the prompt is never shown twice";
    EXPECT_EQ(permissions().accessibilityPrompts(), 1);
    EXPECT_EQ(tapRemovals, 2);
    EXPECT_EQ(permissions().microphoneRequests(), 1);
}

TEST_F(V4ShortcutAccessTest, ARefusedMicrophoneGoesNoFurtherAndSendsEveryLaterAttemptToItsPane) {
    permissions().setMicrophoneStatus(Mic::notDetermined);
    permissions().setAccessibilityTrusted(false);
    permissions().setMicrophoneAnswer(false);

    EXPECT_FALSE(ensure(true));
    // Well past the 0.3 s pause, so a follow-up after a refusal would have shown itself by now.
    clock.advance(1.0);
    EXPECT_EQ(permissions().accessibilityPrompts(), 0);
    EXPECT_EQ(tapRemovals, 0);

    EXPECT_FALSE(ensure(true));
    EXPECT_FALSE(ensure(true));
    // The refusal is now the stored status, so each further attempt opens the pane and the system
    // request stays at one. Accessibility is not reached, and its flag stays unwritten.
    EXPECT_EQ(opened(), (std::vector<std::string>{microphonePane, microphonePane}));
    EXPECT_EQ(permissions().microphoneRequests(), 1);
    EXPECT_EQ(askedFlag(), std::nullopt);
}

TEST_F(V4ShortcutAccessTest, WithoutTheMicrophoneNeededADeniedOneIsIgnored) {
    permissions().setMicrophoneStatus(Mic::denied);
    EXPECT_TRUE(ensure(false));
    permissions().setAccessibilityTrusted(false);
    EXPECT_FALSE(ensure(false));
    // The prompt comes within the call, with no clock advance: the pause belongs only to the path
    // through the microphone request.
    EXPECT_EQ(permissions().accessibilityPrompts(), 1);
    EXPECT_TRUE(opened().empty());
}

TEST_F(V4ShortcutAccessTest, AStoredPromptFromTheTourSendsTheFirstAttemptToTheAccessibilityPane) {
    permissions().setAccessibilityTrusted(false);
    // The flag lives in the defaults under a key shared with onboarding, so a prompt shown there
    // counts here, although this desktop has seen none.
    ASSERT_TRUE(platform::Defaults::standard().set(OnboardingMilestones::accessibilityPromptedKey, true));
    EXPECT_FALSE(ensure(false));
    EXPECT_EQ(opened(), std::vector<std::string>{accessibilityPane});
    EXPECT_EQ(permissions().accessibilityPrompts(), 0);
    // The taps come down before the settings pane too, not only for the prompt.
    EXPECT_EQ(tapRemovals, 1);
}

TEST_F(V4ShortcutAccessTest, OnTheStandItAnswersTrueWithoutAnyPermission) {
    platform::Environment::current().set("MARLET_STAND_MIC", "");
    // Off the stand these two states would lead to a microphone request. The stand has to be
    // checked before any permission is looked at, so that neither a request nor a prompt appears.
    permissions().setMicrophoneStatus(Mic::notDetermined);
    permissions().setAccessibilityTrusted(false);
    EXPECT_TRUE(ensure(true));
    EXPECT_EQ(permissions().microphoneRequests(), 0);
    EXPECT_EQ(permissions().accessibilityPrompts(), 0);
    EXPECT_EQ(tapRemovals, 0);
}

} // namespace
