/*
 * Checks which stored values a new OnboardingState picks up, what each of its two refreshes reads
 * again, and what choosing a dictation key does to the other keys. The tests write through the
 * standard defaults or the hotkey functions, then compare the state's published values with what
 * they stored. The last test needs no state and runs a table through
 * OnboardingReadiness::canFinish.
 */
#include "onboarding/OnboardingState.hpp"

#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "onboarding/OnboardingReadiness.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using testing::lone;

// macOS virtual key codes, in which the left and right keys of a pair have numbers of their own.
constexpr std::int64_t rightCommand = 54, rightShift = 60, rightOption = 61, leftOption = 58;

class OnboardingStateTest : public testing::AppTest {};

TEST_F(OnboardingStateTest, ANewStateShowsTheDefaultsWhenNothingIsStored) {
    OnboardingState state;
    EXPECT_EQ(state.step.get(), OnboardingStep::welcome);
    EXPECT_EQ(state.dictationKey.get(), lone(rightCommand));
    EXPECT_EQ(state.commandKey.get(), lone(rightOption));
    EXPECT_EQ(state.polishKey.get(), lone(rightShift));
    EXPECT_EQ(state.orbStyle.get(), AppOrbStyle::light);
    EXPECT_EQ(state.presence.get(), PresenceStyle::drop);
    EXPECT_EQ(state.interfaceLanguage.get(), "system");
    EXPECT_EQ(state.magicPhase.get(), OnboardingFinalePhase::idle);
}

TEST_F(OnboardingStateTest, TheRefreshesReadTheShortcutsAndLooksAsStored) {
    auto& defaults = platform::Defaults::standard();
    ASSERT_TRUE(defaults.set("orbStyle", std::string("water")));
    ASSERT_TRUE(defaults.set("presenceStyle", std::string("barIcon")));
    OnboardingState state;
    EXPECT_EQ(state.orbStyle.get(), AppOrbStyle::water) << "read at construction";
    clearCommandHotkey();
    storePolishHotkey(lone(leftOption));
    // The store now says light while the state still holds water, so the two refreshes can be told
    // apart: the first must leave water, the second must bring light.
    ASSERT_TRUE(defaults.set("orbStyle", std::string("light")));
    state.refreshShortcuts();
    EXPECT_EQ(state.commandKey.get(), std::nullopt) << "switched off in the settings";
    EXPECT_EQ(state.polishKey.get(), lone(leftOption));
    EXPECT_EQ(state.orbStyle.get(), AppOrbStyle::water) << "the shortcuts alone";
    state.refreshFromSettings();
    EXPECT_EQ(state.orbStyle.get(), AppOrbStyle::light);
    EXPECT_EQ(state.presence.get(), PresenceStyle::barIcon);
}

TEST_F(OnboardingStateTest, ANewDictationKeyIsStoredFirstAndARefusedOneChangesNothing) {
    OnboardingState state;
    state.refreshShortcuts();
    state.setDictationKey(testing::key(0, 0)); // a plain letter would swallow the person's typing
    // A refusal has to show on both sides: the published key and the stored binding keep the old
    // value.
    EXPECT_EQ(state.dictationKey.get(), lone(rightCommand));
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(rightCommand));

    // Right Option is the command key's default, so taking it for dictation would give one key two
    // jobs. The command key ends up empty instead.
    state.setDictationKey(lone(rightOption));
    EXPECT_EQ(state.dictationKey.get(), lone(rightOption));
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(rightOption));
    EXPECT_EQ(state.commandKey.get(), std::nullopt) << "the dictation key took the command key over";
}

TEST_F(OnboardingStateTest, TheTourFinishesWithAReadyOrDeferredModelAndNoPracticeUnderWay) {
    using Phase = VoiceModelPreparationPhase;
    struct Case {
        Phase phase;
        bool busy, deferred, finishes;
    };
    // The rows amount to (ready or deferred) and not busy. Loading with a deferred download
    // finishes, while ready and deferred together still wait for the practice to end.
    const Case cases[] = {{Phase::ready, false, false, true}, {Phase::loading, false, true, true},
                          {Phase::ready, true, false, false}, {Phase::failed, false, false, false},
                          {Phase::ready, true, true, false},  {Phase::idle, false, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(OnboardingReadiness::canFinish(c.phase, c.busy, c.deferred), c.finishes)
            << static_cast<int>(c.phase) << c.busy << c.deferred;
    }
}

} // namespace
} // namespace marlet
