/*
 * Drives the stay-awake mode through a simulated desktop: each test sets battery sources, the lid
 * flag or stored settings, arms the mode or calls a query, and moves a manual clock where time
 * matters. Results are read back from the power assertions held, the last log line, the sounds
 * played and the status texts. StayAwake is reached through static calls, so settings such as the
 * hours and the end of the term carry over from step to step within a test, and the order of those
 * steps matters. Timed work runs only when the clock is advanced or drained, which lets the tests
 * check exact moments.
 */
#include "stayawake/StayAwake.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/TestFiles.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Type = platform::Power::AssertionType;
using Source = platform::Power::SourceDescription;

// Idle-sleep prevention on a laptop with its lid open, on the manual clock.
class StayAwakeTest : public testing::InstalledAppTest {
protected:
    // Starts with an open lid. Tests about a Mac that has no lid set the flag to nullopt instead,
    // which is a different state from false.
    StayAwakeTest() { desktop.power().setRootDomainFlag(platform::Power::clamshellState, false); }

    static double now() { return platform::Clock::active().now().unix(); }
    // Keeps the order in which the assertions are listed, so the ElementsAre checks below also fix
    // that order: system first, then display.
    std::vector<Type> assertions() const {
        std::vector<Type> types;
        for (const auto& assertion : desktop.power().assertions()) {
            types.push_back(assertion.type);
        }
        return types;
    }
    // Turns the switch on before arming, then drains the clock because the result arrives through
    // a callback. If the callback never ran, the expectation fails and Declined stands in, so the
    // caller's comparison still has a value.
    StayAwake::ArmResult arm() {
        StayAwake::setLidClosedEnabled(true);
        std::optional<StayAwake::ArmResult> result;
        StayAwake::arm([&](StayAwake::ArmResult armed) { result = armed; });
        clock.runUntilIdle();
        EXPECT_TRUE(result);
        return result.value_or(StayAwake::Declined{});
    }
    // Advances by one lid interval after changing the flag, because the change is noticed by
    // polling and not at the moment it is set. nullopt removes the flag.
    void lid(std::optional<bool> closed) {
        desktop.power().setRootDomainFlag(platform::Power::clamshellState, closed);
        clock.advance(StayAwake::lidInterval);
    }
};

// The arguments are the floor (20), the power state, the current time (100) and the deadline,
// where 0 means no deadline. With 10% left and a deadline of 100 both limits are met, and the
// deadline is the one reported. A charge of 20 equals the floor and ends the hold, 21 does not. On
// external power even 5% is ignored, and an unknown power state never counts as a low battery.
TEST_F(StayAwakeTest, TheDeadlineComesBeforeTheBatteryAndTheFloorItselfEnds) {
    using Step = StayAwake::LocalStep;
    using Power = StayAwake::LocalPowerState;
    struct Case {
        std::optional<Power> power;
        double deadline;
        Step step;
    };
    for (const Case& c : std::vector<Case>{
             {Power{10, false}, 100, Step{"deadline"}},
             {Power{20, false}, 0, Step{"battery"}},
             {Power{21, false}, 0, Step{}},
             {Power{5, true}, 0, Step{}},
             {std::nullopt, 101, Step{}},
         }) {
        EXPECT_EQ(StayAwake::localStep(20, c.power, 100, c.deadline), c.step);
    }
}

// A source with zero capacity or without a power state is passed over. The third one is complete:
// 2 of 3 is 66.7%, rounded to 67, and the 90% battery after it is not consulted. In the second
// list 1 of 200 is 0.5%, which rounds up to 1, and "AC Power" sets the external power flag.
TEST_F(StayAwakeTest, TheFirstCompleteSourceGivesTheChargeRoundedToTheNearestPercent) {
    EXPECT_EQ(StayAwake::localPowerState(), std::nullopt);
    desktop.power().setSources({Source{5, 0, "Battery Power"}, Source{5, 10, std::nullopt},
                                Source{2, 3, "Battery Power"}, Source::battery(90, true)});
    EXPECT_EQ(StayAwake::localPowerState(), (StayAwake::LocalPowerState{67, false}));
    desktop.power().setSources({Source{1, 200, "AC Power"}});
    EXPECT_EQ(StayAwake::localPowerState(), (StayAwake::LocalPowerState{1, true}));
}

// No floor is set here, so the default of 20% applies, as the refusal text shows. A refusal must
// undo everything: the earlier term, the switch and the assertions.
TEST_F(StayAwakeTest, ArmingOnBatteryIsRefusedAtTheFloorAndHoldsAboveIt) {
    desktop.power().setSources({Source::battery(20, false)});
    StayAwake::setUntil(now() + 600); // an earlier term still standing
    EXPECT_EQ(arm(), StayAwake::ArmResult(StayAwake::Failed{
                         InterfaceText::verbatim("Заряд 20% уже достиг выбранного порога 20%")}));
    EXPECT_EQ(StayAwake::until(), 0) << "the refusal ends the term";
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
    EXPECT_TRUE(assertions().empty());

    desktop.power().setSources({Source::battery(21, false)});
    // Eight hours is the term when no hours were chosen. The deadline can be worked out before
    // arming because the manual clock stands still meanwhile.
    const double deadline = now() + 8 * 3600;
    EXPECT_EQ(arm(), StayAwake::ArmResult(StayAwake::Armed{deadline}));
    EXPECT_THAT(assertions(),
                ElementsAre(Type::preventUserIdleSystemSleep, Type::preventUserIdleDisplaySleep));
    EXPECT_EQ(StayAwake::until(), deadline);
    EXPECT_EQ(logLines().back(), "stay-awake: system idle assertion active until " +
                                     std::to_string(static_cast<long long>(deadline)) + "; display=1");
    EXPECT_EQ(StayAwake::status(), StayAwake::Status::armed);
}

// Unlike a refusal at the battery floor, this failure is reported as enabledButOff, and the status
// text asks the user to turn the mode off and on again.
TEST_F(StayAwakeTest, ARefusedAssertionLeavesNothingHeld) {
    desktop.power().refuseAssertions(true);
    EXPECT_EQ(arm(), StayAwake::ArmResult(StayAwake::Failed{
                         InterfaceText::verbatim("macOS не создала запрет сна по бездействию")}));
    EXPECT_FALSE(StayAwake::hasSystemAssertion());
    EXPECT_EQ(logLines().back(), "stay-awake: system assertion failed (IOReturn -536870174)");
    EXPECT_EQ(StayAwake::status(), StayAwake::Status::enabledButOff);
    EXPECT_EQ(StayAwake::statusText(),
              "Не удалось создать запрет сна по бездействию. Выключите и включите режим снова.");
}

TEST_F(StayAwakeTest, TheThirtySecondCheckEndsTheHoldAtTheDeadlineOrTheFloor) {
    StayAwake::setHours(1);
    // A charge well above the floor leaves the deadline as the only thing that can end this hold.
    desktop.power().setSources({Source::battery(80, false)});
    arm();
    // The one-hour term ends at 3600 s. At 3570 s the hold must still stand, and the check at
    // exactly 3600 s must end it, so reaching the deadline is enough.
    clock.advance(3600 - 30);
    EXPECT_TRUE(StayAwake::isHolding());
    clock.advance(30);
    EXPECT_FALSE(StayAwake::isHolding());
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
    EXPECT_EQ(StayAwake::until(), 0);
    EXPECT_TRUE(assertions().empty());
    EXPECT_EQ(logLines().back(), "stay-awake: deadline expired; normal sleep restored (check: timer)");

    // Zero hours means no deadline, which leaves the battery as the only limit for the second
    // hold.
    StayAwake::setHours(0);
    arm();
    EXPECT_THAT(logLines().back(), HasSubstr(" without deadline; display=1"));
    desktop.power().setSources({Source::battery(19, false)});
    // The wake notification triggers a check of its own: the clock is only drained, not advanced
    // by thirty seconds, and the 19% charge still ends the hold.
    desktop.workspace().post(platform::Workspace::didWake);
    clock.runUntilIdle();
    EXPECT_EQ(logLines().back(), "stay-awake: battery reached 19%; normal sleep restored");
    EXPECT_TRUE(assertions().empty());
}

TEST_F(StayAwakeTest, ClosingTheLidDropsTheDisplayAndBeepsAfterFiveSecondsUnlessTheMacSleeps) {
    arm();
    // The lid is looked at every half second.
    desktop.power().setRootDomainFlag(platform::Power::clamshellState, true);
    // At 0.49 s the poll has not run yet. The next 0.01 s completes the half second, and that poll
    // drops the display assertion and starts the five-second wait.
    clock.advance(0.49);
    EXPECT_TRUE(logLinesStarting("stay-awake: lid closed").empty());
    clock.advance(0.01);
    EXPECT_THAT(assertions(), ElementsAre(Type::preventUserIdleSystemSleep));
    EXPECT_EQ(logLines().back(),
              "stay-awake: lid closed; display assertion released; checking process in 5s");
    clock.advance(5);
    EXPECT_THAT(desktop.sounds().played(), ElementsAre("beep"));
    EXPECT_EQ(logLines().back(), "stay-awake: lid check passed - closed for 5s while process kept running");

    lid(false);
    EXPECT_EQ(logLines().back(), "stay-awake: lid opened; display assertion restored");
    lid(true);
    // Sleep announced within the five seconds cancels the pending beep. The count below stays at
    // 1, the beep from the first closing, although ten seconds pass.
    desktop.workspace().post(platform::Workspace::willSleep);
    clock.advance(10);
    EXPECT_EQ(desktop.sounds().played().size(), 1u);
    EXPECT_EQ(logLines().back(), "stay-awake: macOS will sleep; lid confirmation sound cancelled");

    // The choice is changed while the lid is closed, so opening it must follow the new value and
    // not restore the display assertion held before.
    StayAwake::setKeepDisplay(false);
    lid(false);
    EXPECT_EQ(logLines().back(), "stay-awake: lid opened; display left to sleep as chosen");
    EXPECT_THAT(assertions(), ElementsAre(Type::preventUserIdleSystemSleep));
}

// A lid first seen closed after the flag was missing only loses the display; no check is made.
TEST_F(StayAwakeTest, ALidFirstSeenClosedSchedulesNoCheck) {
    desktop.power().setRootDomainFlag(platform::Power::clamshellState, std::nullopt);
    arm();
    lid(true);
    clock.advance(10);
    EXPECT_THAT(assertions(), ElementsAre(Type::preventUserIdleSystemSleep));
    EXPECT_TRUE(desktop.sounds().played().empty());
    // The display assertion goes without any log line in this case, neither for the closing nor
    // for a check.
    EXPECT_TRUE(logLinesStarting("stay-awake: lid").empty());
}

// restoreAtLaunch answers false in both halves, so its result does not tell whether a hold was
// taken. The switch, the log and isHolding show that.
TEST_F(StayAwakeTest, ALaunchAfterTheDeadlineTurnsTheSwitchOffAndOtherwiseHoldsAgain) {
    StayAwake::setLidClosedEnabled(true);
    StayAwake::setUntil(now() - 1);
    EXPECT_FALSE(StayAwake::restoreAtLaunch());
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
    EXPECT_EQ(logLines().back(), "stay-awake: system idle assertion=0 display=0 deadline=none");

    StayAwake::setLidClosedEnabled(true);
    // The log prints the deadline in whole seconds, so the fraction is cut off first. The deadline
    // is then at most 60 s away, and advancing by 60 is certain to reach it.
    StayAwake::setUntil(std::floor(now()) + 60);
    EXPECT_FALSE(StayAwake::restoreAtLaunch());
    EXPECT_EQ(logLines().back(), "stay-awake: system idle assertion=1 display=1 deadline=" +
                                     std::to_string(static_cast<long long>(std::floor(now()) + 60)));
    clock.advance(60);
    EXPECT_FALSE(StayAwake::isHolding());
}

TEST_F(StayAwakeTest, StatusLinesFollowTheModeTheDeadlineAndTheLid) {
    EXPECT_EQ(StayAwake::statusText(), "Выключено: Mac засыпает по обычным настройкам питания.");
    EXPECT_EQ(StayAwake::shortStatusText(), "Mac засыпает по обычным настройкам");
    StayAwake::setHours(0);
    arm();
    EXPECT_EQ(StayAwake::statusText(), "Работает: Mac не уснёт от бездействия, пока Marlet запущена. Через 5 "
                                       "секунд после закрытия прозвучит "
                                       "контрольный сигнал, если процесс работает. Для штатного режима macOS "
                                       "нужны питание и внешний дисплей.");
    EXPECT_EQ(StayAwake::shortStatusText(), "работает, пока вы не выключите");
    desktop.power().setRootDomainFlag(platform::Power::clamshellState, std::nullopt);
    // The end in the Russian interface's clock, as these texts are Russian.
    ASSERT_TRUE(platform::Defaults::standard().set(AppLanguage::defaultsKey, "ru"));
    // One second after the epoch is long past, yet the text still says the mode is working until
    // that time: no check runs here, as the clock is not moved, and statusText only formats the
    // stored end. The pattern accepts any hour and minute, so the time zone does not matter.
    StayAwake::setUntil(platform::Date::fromUnix(0).unix() + 1);
    EXPECT_THAT(StayAwake::statusText(),
                ::testing::MatchesRegex("Работает до [0-9]{2}:[0-9]{2}: Mac не уснёт от "
                                        "бездействия. Экран и процессы останутся активными."));
    EXPECT_EQ(StayAwake::failureText(StayAwake::passwordRefused).resolved(),
              "Пароль не принят — сон я не трогала.");
    // The reason is put at the start of the sentence: its first letter becomes a capital and the
    // same ending is added as for a refused password.
    EXPECT_EQ(StayAwake::failureText(TableText{"stayAwake.failed.rejected", "система не приняла запрет сна"})
                  .resolved(),
              "Система не приняла запрет сна — сон я не трогала.");
}

// Values start in the same column because labels are padded to 31 characters. The missing lid flag
// turns both AppleClamshell lines into "no lid", and the last line repeats the status text of the
// mode when off.
TEST_F(StayAwakeTest, TheReportShowsEveryFactWithPaddedLabels) {
    desktop.power().setRootDomainFlag(platform::Power::clamshellState, std::nullopt);
    StayAwake::setBatteryFloor(30);
    EXPECT_EQ(StayAwake::statusReport(),
              "public mode:                   idle-sleep prevention\n"
              "system idle assertion:         0 - inactive\n"
              "display idle assertion:        0 - inactive\n"
              "SleepDisabled:                 0 - sleep allowed\n"
              "AppleClamshellCausesSleep:     no lid (diagnostic only)\n"
              "closed lid:                    standard power + external display setup "
              "required\n"
              "AppleClamshellState:           no lid\n"
              "daemon:                        not installed\n"
              "token:                         absent\n"
              "daemon heartbeat:              absent\n"
              "settings switch:               off\n"
              "deadline:                      no deadline\n"
              "battery floor:                 30%\n"
              "result:                        Выключено: Mac засыпает по обычным "
              "настройкам питания.");
}

// Nothing is logged when nothing is held. With a hold, logAtExit only writes the line and releases
// nothing, as isHolding still answers true afterwards.
TEST_F(StayAwakeTest, QuittingLeavesTheHoldAndSaysSo) {
    StayAwake::logAtExit();
    EXPECT_TRUE(logLines().empty());
    arm();
    StayAwake::logAtExit();
    EXPECT_EQ(logLines().back(), "stay-awake: exiting; macOS will release the local assertion");
    EXPECT_TRUE(StayAwake::isHolding());
}

} // namespace
} // namespace marlet
