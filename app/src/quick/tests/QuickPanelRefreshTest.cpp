/*
 * Checks which values the quick panel's state publishes when it is refreshed, in which order, and
 * where each comes from. A test changes the stored settings, the recorded history or the
 * keep-awake facts, then calls `refresh`, `reloadHistory` or `refreshKeepAwake` and reads the
 * published values. Changes at the source are not expected to show before such a call. Dictation
 * records need `clock.runUntilIdle()` first, so that they are in place when the state reads them.
 */
#include "clipboard/ClipboardManager.hpp"
#include "common/AppLanguage.hpp"
#include "delivery/DictationRemainder.hpp"
#include "dictation/DictationHistory.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/QuickPanelState.hpp"
#include "tests/support/AppTest.hpp"

#include <ctime>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using AwakeStatus = QuickPanelState::KeepAwakeFacts::Status;

class QuickPanelRefreshTest : public testing::AppTest {
protected:
    // The callback returns the fixture's `awake` as it is at the time of the call, so a test can
    // change the struct after construction and the next refresh sees it. It captures `this`, which
    // is sound because the state is a member of the same fixture.
    QuickPanelRefreshTest() {
        state.keepAwakeFacts = [this] { return awake; };
    }

    // Notes the name of every value assigned, in order.
    template <class T> void watch(const char* name, const platform::ui::Published<T>& value) {
        watches.push_back(value.observe([this, name](const T&) { assigned.emplace_back(name); }));
    }

    // Declared before `state`, which is built from it, so that it is constructed first and
    // destroyed last.
    ClipboardManager clipboard;
    QuickPanelState state{clipboard};
    QuickPanelState::KeepAwakeFacts awake;
    // Declared after `state`, so the subscriptions go before the values they observe.
    std::vector<platform::ui::Subscription> watches;
    std::vector<std::string> assigned;
};

// `ElementsAre` demands the exact sequence, so an assignment that is added, dropped, repeated or
// moved in the refresh fails the test. The order of the `watch` calls has no influence on the
// result; it only mirrors the refresh for easier reading.
TEST_F(QuickPanelRefreshTest, TheRefreshAssignsEveryValueInItsOrder) {
    watch("history", state.history);
    watch("lastDictation", state.lastDictation);
    watch("lastDictationRest", state.lastDictationRest);
    watch("cloudActions", state.cloudActions);
    watch("clips", state.clips);
    watch("layoutOn", state.layoutOn);
    watch("quickOn", state.quickOn);
    watch("polishBinding", state.polishBinding);
    watch("pausedLeft", state.pausedLeft);
    // This value and `meetingRows` are watched although they must stay silent: their absence from
    // the expected list is part of the check.
    watch("meetings", state.meetings);
    watch("meetingRows", state.meetingRows);
    watch("meetingRecording", state.meetingRecording);
    watch("dictationKey", state.dictationKey);
    watch("commandKey", state.commandKey);
    watch("commandOn", state.commandOn);
    watch("clipboardOn", state.clipboardOn);
    watch("meetingsOn", state.meetingsOn);
    watch("cloudRepliesOn", state.cloudRepliesOn);
    watch("feedbackOn", state.feedbackOn);
    watch("dictationHolds", state.dictationHolds);
    watch("historySaving", state.historySaving);
    watch("hiddenSections", state.hiddenSections);
    watch("awakeHours", state.awakeHours);
    watch("shortcutHintVisible", state.shortcutHintVisible);
    watch("onboardingNeedsResume", state.onboardingNeedsResume);
    watch("updateVersion", state.updateVersion);
    watch("savedTime", state.savedTime);
    watch("awakeMenuButton", state.awakeMenuButton);
    watch("awakeUsable", state.awakeUsable);
    watch("awakeOn", state.awakeOn);
    watch("awakeHint", state.awakeHint);

    state.refresh();
    // No meetings are stored: their count and rows are equal and so not assigned.
    EXPECT_THAT(assigned,
                ::testing::ElementsAre(
                    "history", "lastDictation", "lastDictationRest", "cloudActions", "clips", "layoutOn",
                    "quickOn", "polishBinding", "pausedLeft", "meetingRecording", "dictationKey",
                    "commandKey", "commandOn", "clipboardOn", "meetingsOn", "cloudRepliesOn", "feedbackOn",
                    "dictationHolds", "historySaving", "hiddenSections", "awakeHours", "shortcutHintVisible",
                    "onboardingNeedsResume", "updateVersion", "savedTime", "awakeMenuButton", "awakeUsable",
                    "awakeOn", "awakeHint"));
}

TEST_F(QuickPanelRefreshTest, TheSwitchesAndShortcutsComeFromTheirOwners) {
    // No refresh has run yet, so the shortcuts must have been read during construction.
    EXPECT_EQ(*state.dictationKey, ShortcutBinding::modifierOnly(54)) << "read when the model is made";
    EXPECT_EQ(*state.commandKey, ShortcutBinding::modifierOnly(61));
    awake.hours = 4;
    clearCommandHotkey();
    // The hidden sections mix a known name with an unknown one. The unknown one has to be dropped
    // without losing "clips", which is why exactly one section is expected below.
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(QuickMenuSections::hiddenKey, platform::Defaults::Array{"clips", "nonsense"});
    (void)defaults.set("dictation.inputMode", std::string("toggle"));
    state.refresh();
    EXPECT_FALSE(state.commandKey->has_value());
    // The switch follows the shortcut: clearing the binding turns it off as well.
    EXPECT_FALSE(*state.commandOn);
    EXPECT_TRUE(state.dictationKey->has_value()) << "the dictation shortcut is never off";
    EXPECT_FALSE(*state.dictationHolds);
    EXPECT_THAT(*state.hiddenSections, ::testing::ElementsAre(QuickPanelState::FlyoutKind::clips));
    EXPECT_EQ(*state.awakeHours, 4);
    EXPECT_EQ(*state.pausedLeft, 0);
    EXPECT_FALSE(state.updateVersion->has_value());
    EXPECT_EQ(state.savedTime->resolved(), "") << "a month without saved time";
}

// The key holds a plain string where an array is expected. Although its text names a real section,
// it must not be read as a list of one.
TEST_F(QuickPanelRefreshTest, ACorruptHiddenSectionsValueHidesNothingAndStays) {
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(QuickMenuSections::hiddenKey, std::string("clips"));
    // Seeds a hidden section, so the empty result below proves that the refresh replaced the old
    // value and did not merely skip the unreadable one.
    state.hiddenSections.set({QuickPanelState::FlyoutKind::meetings});
    state.refresh();
    EXPECT_TRUE(state.hiddenSections->empty());
    EXPECT_EQ(defaults.string(QuickMenuSections::hiddenKey), "clips") << "nothing is written back";
}

TEST_F(QuickPanelRefreshTest, TheRestOfTheLastDictationIsWhatDidNotReachItsField) {
    DictationHistory::record("hello there world");
    // Lets the recording finish, so that the refresh finds the dictation.
    clock.runUntilIdle();
    state.refresh();
    // A dictation with no recorded remainder has no value here, which differs from an empty text.
    EXPECT_FALSE(state.lastDictationRest->has_value());
    // The whole text is the same as the history entry above, and the third argument is the part
    // expected back.
    DictationRemainder::record("hello there world", "hello there", " world", false, std::nullopt,
                               {"hello there world"});
    clock.runUntilIdle();
    // Reloading the history alone is enough to bring in the remainder; a full refresh is not
    // needed.
    state.reloadHistory();
    // The leading space is kept, so the rest still joins on to "hello there".
    EXPECT_EQ(*state.lastDictationRest, " world");
}

// Without a command shortcut the cloud replies need quick actions and their cloud use; with one, only
// the cloud action history.
TEST_F(QuickPanelRefreshTest, CloudRepliesFollowTheHistoryAndTheWayToAskTheCloud) {
    struct Case {
        bool command, history, quickActions, cloud, expected;
    };
    // The first row has everything the way without a shortcut needs; the next three each remove
    // one condition. The fifth shows that a shortcut makes up for both quick actions and their
    // cloud use being off, the sixth that it does not make up for a disabled history.
    const Case cases[] = {
        {false, true, true, true, true},   {false, true, true, false, false},
        {false, true, false, true, false}, {false, false, true, true, false},
        {true, true, false, false, true},  {true, false, true, true, false},
    };
    for (const auto& c : cases) {
        // The settings are stored and outlast a loop pass, so each case writes all four, including
        // clearing a shortcut left by an earlier one.
        if (c.command) {
            storeCommandHotkey(*ShortcutBinding::modifierOnly(61));
        } else {
            clearCommandHotkey();
        }
        CloudActionHistory::setEnabled(c.history);
        QuickActions::setEnabled(c.quickActions);
        QuickActions::setCloudEnabled(c.cloud);
        state.refresh();
        EXPECT_EQ(*state.cloudRepliesOn, c.expected) << c.command << c.history << c.quickActions << c.cloud;
    }
}

// 21:05 today in the process's time zone, as keep-awake stores its end.
double localNineFivePM() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 21;
    local.tm_min = 5;
    local.tm_sec = 0;
    // A negative value makes `mktime` work out whether summer time applies at 21:05. Keeping the
    // flag of the current moment could shift the result by an hour on a day the clocks change.
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

TEST_F(QuickPanelRefreshTest, TheKeepAwakeHintNamesTheStatus) {
    // The end in the Russian interface's clock, as these texts are Russian.
    ASSERT_TRUE(platform::Defaults::standard().set(AppLanguage::defaultsKey, "ru"));
    struct Case {
        AwakeStatus status;
        double until;
        const char* hint;
    };
    // An end of 0 means there is none, so an armed status says "без срока"; with an end it names
    // the clock time, 21:05. The last row has an end too but is off, so its hint must stay empty.
    const Case cases[] = {
        {AwakeStatus::unsupported, 0, "macOS не даёт"},
        {AwakeStatus::noLid, 0, "нет крышки"},
        {AwakeStatus::armed, 0, "экран и процессы без срока"},
        {AwakeStatus::armed, localNineFivePM(), "экран и процессы до 21:05"},
        {AwakeStatus::orphan, 0, "⚠ без сторожа"},
        {AwakeStatus::enabledButOff, 0, "не сработало"},
        {AwakeStatus::foreign, 0, "запрет не наш"},
        {AwakeStatus::needsSetup, 0, "пароль один раз"},
        {AwakeStatus::off, localNineFivePM(), ""},
    };
    for (const auto& c : cases) {
        awake.status = c.status;
        awake.until = c.until;
        state.refreshKeepAwake();
        EXPECT_EQ(state.awakeHint->resolved(), c.hint) << static_cast<int>(c.status);
    }
}

TEST_F(QuickPanelRefreshTest, KeepAwakeSwitchesFollowTheirOwnerEvenWhenOff) {
    // The status is off while `lidClosed` is true, which separates the two: `awakeOn` has to
    // follow `lidClosed`, and an off status still leaves the feature usable.
    awake = {.menuButton = true, .lidClosed = true, .status = AwakeStatus::off};
    // Starts from the opposite value, so the true expected below can only come from the refresh.
    state.awakeUsable.set(false);
    state.refreshKeepAwake();
    EXPECT_TRUE(*state.awakeMenuButton);
    EXPECT_TRUE(*state.awakeOn);
    EXPECT_TRUE(*state.awakeUsable);
    EXPECT_EQ(state.awakeHint->resolved(), "");
    // Only this fact changes and the status stays off, so the switch turning off depends on it
    // alone.
    awake.lidClosed = false;
    state.refreshKeepAwake();
    EXPECT_FALSE(*state.awakeOn);
}

} // namespace
} // namespace marlet
