/*
 * Reads and writes the keep-awake settings, gathers facts about power, lid and daemon, and derives
 * from them one status with its long and short texts. Settings live in the standard defaults and
 * are read afresh on each call, so nothing here caches them. The `assumeSupported` setting chooses
 * between two mechanisms: power assertions held in the shared state, or a root daemon observed
 * through the sleep flag, its token and its heartbeat. Arming, disarming and restoring at launch
 * are passed on to the functions of the mode in force, while the stop rule for deadline and
 * battery is a pure function of its arguments.
 */
#include "stayawake/StayAwake.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "common/TimeOfDay.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "stayawake/StayAwakeState.hpp"

#include <cmath>
#include <sys/stat.h>

namespace marlet::StayAwake {
namespace {

platform::Defaults& defaults() {
    return platform::Defaults::standard();
}

// A present value of another type reads as absent here, so it takes the default too.
int integerSetting(std::string_view key, int absent) {
    return static_cast<int>(defaults().integer(key).value_or(absent));
}

// The daemon mode promises work with the lid closed and returns early. The other mode builds a
// sentence about the lid first and places it inside the main one, as argument 2 when there is a
// deadline and as argument 1 when there is none.
std::string armedText() {
    const bool hasDeadline = until() > 0;
    if (assumeSupported()) {
        return hasDeadline ? Localization::format("stayAwake.status.lidUntil",
                                                  "Работает и при закрытой крышке до %1$@.",
                                                  {detail::clockTime(until())})
                           : Localization::string("stayAwake.status.lidForever",
                                                  "Работает и при закрытой крышке, пока вы не выключите.");
    }
    std::string lid =
        hasLid()
            ? Localization::string("stayAwake.status.lidNeedsDisplay",
                                   "Через 5 секунд после закрытия прозвучит контрольный сигнал, если процесс "
                                   "работает. Для штатного режима macOS нужны питание и внешний дисплей.")
            : Localization::string("stayAwake.status.desktop", "Экран и процессы останутся активными.");
    return hasDeadline
               ? Localization::format("stayAwake.status.armed",
                                      "Работает до %1$@: Mac не уснёт от бездействия. %2$@",
                                      {detail::clockTime(until()), lid})
               : Localization::format("stayAwake.status.armedForever",
                                      "Работает: Mac не уснёт от бездействия, пока Marlet запущена. %1$@",
                                      {lid});
}

} // namespace

namespace detail {

// The state belongs to the current platform object, not to a static variable here, so callers
// under the same platform share one instance.
State& state() {
    return platform::Platform::current().shared<State>();
}

double now() {
    return platform::Clock::active().now().unix();
}

// Zero hours means no time limit, and the result 0 carries that meaning on to `until` and the
// token. With the default of 8 hours the deadline is now + 28800 seconds.
double deadlineFromNow() {
    return hours() != 0 ? now() + hours() * 3600.0 : 0;
}

// Three-way wording for the log: an unknown flag is reported as a missing lid, not as "no".
std::string lidWord(std::optional<bool> flag) {
    return !flag ? "no lid" : *flag ? "yes" : "no";
}

std::string clockTime(double until) {
    return TimeOfDay::text(platform::Date::fromUnix(until));
}

} // namespace detail

bool lidClosedEnabled() {
    return defaults().boolValue(lidClosedKey).value_or(false);
}
void setLidClosedEnabled(bool enabled) {
    (void)defaults().set(lidClosedKey, enabled);
}
// Unlike the other switches here, this one is on until the person turns it off.
bool keepDisplay() {
    return defaults().boolValue(keepDisplayKey).value_or(true);
}
void setKeepDisplay(bool keep) {
    (void)defaults().set(keepDisplayKey, keep);
}
bool menuButtonEnabled() {
    return defaults().boolValue(menuButtonKey).value_or(false);
}
void setMenuButtonEnabled(bool enabled) {
    (void)defaults().set(menuButtonKey, enabled);
}
// The default of 8 applies to an absent value only; a stored 0 is kept, since it is the choice
// without a time limit.
int hours() {
    return integerSetting(hoursKey, 8);
}
void setHours(int hours) {
    (void)defaults().set(hoursKey, hours);
}
int batteryFloor() {
    return integerSetting(batteryFloorKey, 20);
}
void setBatteryFloor(int floor) {
    (void)defaults().set(batteryFloorKey, floor);
}
// Seconds since 1970; 0, also the default, stands for no deadline, so callers test `until() > 0`
// before showing a time.
double until() {
    return defaults().doubleValue(untilKey).value_or(0);
}
void setUntil(double until) {
    (void)defaults().set(untilKey, until);
}
bool assumeSupported() {
    return defaults().boolValue(assumeSupportedKey).value_or(false);
}

std::filesystem::path stateDirectory() {
    return std::filesystem::path(AppIdentity::supportDirectory()) / "stay-awake";
}
std::filesystem::path tokenPath() {
    return stateDirectory() / "armed";
}
// Lies in the system-wide Library, outside the person's own support folder that holds the token,
// because the root daemon writes here.
std::filesystem::path daemonDirectory() {
    return std::filesystem::path("/Library/Application Support") / AppIdentity::supportDirectoryName() /
           "stay-awake";
}
std::filesystem::path beatPath() {
    return daemonDirectory() / "beat";
}
std::filesystem::path reasonPath() {
    return daemonDirectory() / "reason";
}

std::optional<bool> rootDomainFlag(std::string_view name) {
    return platform::Desktop::current().power().rootDomainFlag(name);
}
std::optional<bool> sleepDisabled() {
    return rootDomainFlag(platform::Power::sleepDisabled);
}
std::optional<bool> lidCausesSleep() {
    return rootDomainFlag(platform::Power::clamshellCausesSleep);
}
std::optional<bool> clamshellClosed() {
    return rootDomainFlag(platform::Power::clamshellState);
}
// What counts is whether the flag exists, not its value: an open lid gives false, which still
// means there is a lid.
bool hasLid() {
    return clamshellClosed().has_value();
}

// The first source with complete figures decides, and later ones are not looked at. For example, a
// capacity of 4130 out of 5000 is 82.6 and rounds to 83 percent.
std::optional<LocalPowerState> localPowerState() {
    for (const auto& source : platform::Desktop::current().power().sources()) {
        // A maximum below 1 is skipped along with missing values, which also keeps the division
        // below from dividing by zero.
        if (!source.currentCapacity || !source.maxCapacity || *source.maxCapacity < 1 ||
            !source.powerSourceState) {
            continue;
        }
        double percent =
            static_cast<double>(*source.currentCapacity) / static_cast<double>(*source.maxCapacity) * 100;
        return LocalPowerState{static_cast<int>(std::round(percent)),
                               *source.powerSourceState == platform::Power::SourceDescription::acPower};
    }
    return std::nullopt;
}

bool tokenExists() {
    return platform::Files::exists(tokenPath());
}
bool daemonInstalled() {
    return platform::Files::exists(platform::Files::systemPath(daemonPlistPath));
}
// The daemon touches the beat file on each pass of its loop, so a recent modification time shows
// that it is running. The limit is strict: a beat 29 seconds old is alive, one 30 seconds old is
// not. A missing file counts as not alive.
bool daemonAlive() {
    struct stat info {};
    auto beat = platform::Files::systemPath(beatPath());
    if (::stat(beat.c_str(), &info) != 0) {
        return false;
    }
    return detail::now() - static_cast<double>(info.st_mtim.tv_sec) < heartbeatFreshness;
}
// A block with our token but no daemon to lift it. Without the token the block is not treated as
// ours, and an unknown sleep flag compares unequal to true, so neither makes an orphan.
bool isOrphan() {
    return sleepDisabled() == true && tokenExists() && !daemonAlive();
}
bool hasSystemAssertion() {
    return detail::state().systemAssertion != 0;
}
bool hasDisplayAssertion() {
    return detail::state().displayAssertion != 0;
}

// In daemon mode the system flag alone is not enough: without a live daemon nothing would end the
// block at the deadline or the battery floor. In local mode the switch must be on as well as the
// assertion held.
bool isHolding() {
    if (assumeSupported()) {
        return sleepDisabled() == true && daemonAlive();
    }
    return lidClosedEnabled() && hasSystemAssertion();
}

// The order of the checks decides which state wins when several conditions hold. In daemon mode, a
// block with the switch on but no token and no heartbeat is `enabledButOff`; the same block with
// the switch off is `foreign`.
Status status() {
    if (!assumeSupported()) {
        return isHolding() ? Status::armed : lidClosedEnabled() ? Status::enabledButOff : Status::off;
    }
    // Has to come before the test of the switch, or an orphaned block with the switch still on
    // would read as `enabledButOff` and the warning would be lost.
    if (isOrphan()) {
        return Status::orphan;
    }
    if (isHolding()) {
        return Status::armed;
    }
    if (lidClosedEnabled()) {
        return Status::enabledButOff;
    }
    if (sleepDisabled() == true) {
        return Status::foreign;
    }
    return daemonInstalled() ? Status::off : Status::needsSetup;
}

std::string statusText() {
    switch (status()) {
    case Status::unsupported:
        return Localization::string(
            "stayAwake.status.unsupported",
            "Эта версия macOS не даёт запретить сон: системную настройку принимает только она сама, и на "
            "запрос от администратора не отвечает. Держать ноутбук с закрытой крышкой сейчас можно лишь "
            "так, как это задумано у Apple — с внешним монитором и питанием.");
    case Status::noLid:
        return Localization::string("stayAwake.status.noLid",
                                    "У этого Mac нет крышки — настройка ни на что не влияет.");
    case Status::armed:
        return armedText();
    case Status::orphan:
        return Localization::string(
            "stayAwake.status.orphan",
            "Запрет сна стоит, но служба, которая его снимает, не работает: машина не заснёт сама ни по "
            "сроку, ни по разряду. Обычно так бывает после перезагрузки.");
    case Status::enabledButOff:
        return assumeSupported()
                   ? Localization::string("stayAwake.status.enabledButOff",
                                          "Включено, но системный запрет сна не стоит.")
                   : Localization::string("stayAwake.status.enabledButOffIdle",
                                          "Не удалось создать запрет сна по бездействию. Выключите и "
                                          "включите режим снова.");
    case Status::foreign:
        return Localization::string(
            "stayAwake.status.foreign",
            "Запрет сна в системе стоит, но поставили его не мы — Marlet его не трогает.");
    case Status::needsSetup:
        return Localization::string(
            "stayAwake.status.needsSetup",
            "Выключено. Экспериментальный режим закрытой крышки при первом включении спросит пароль.");
    case Status::off:
        return Localization::string("stayAwake.status.off",
                                    "Выключено: Mac засыпает по обычным настройкам питания.");
    }
    // The cases above cover the enumerators and each returns, so this is reached only by a value
    // outside the enumeration.
    return {};
}

std::string shortStatusText() {
    switch (status()) {
    case Status::unsupported:
        return Localization::string("stayAwake.short.unsupported", "macOS не даёт запретить сон");
    case Status::noLid:
        return Localization::string("stayAwake.short.noLid", "у этого Mac нет крышки");
    case Status::armed:
        return until() > 0
                   ? Localization::format("stayAwake.short.until", "работает до %1$@",
                                          {detail::clockTime(until())})
                   : Localization::string("stayAwake.short.forever", "работает, пока вы не выключите");
    case Status::orphan:
        return Localization::string("stayAwake.short.orphan",
                                    "⚠ запрет стоит, служба не работает — см. Настройки");
    case Status::enabledButOff:
        return Localization::string("stayAwake.short.failed", "запрет сна не сработал");
    case Status::foreign:
        return Localization::string("stayAwake.short.foreign", "запрет сна стоит не от нас");
    case Status::needsSetup:
        return Localization::string("stayAwake.short.needsSetup", "первое включение спросит пароль");
    case Status::off:
        return Localization::string("stayAwake.short.off", "Mac засыпает по обычным настройкам");
    }
    return {};
}

// The password refusal already ends by saying that sleep was left alone, so wrapping it too would
// say that twice. Other reasons are fragments: they get a capital letter and the shared ending.
InterfaceText failureText(const InterfaceText& reason) {
    if (reason == InterfaceText(passwordRefused)) {
        return reason;
    }
    return InterfaceText(TableText{"stayAwake.failed.inline", "%1$@ — сон я не трогала."},
                         {reason.withCapital()});
}

// The deadline is tested first, so when both limits are reached the reason is "deadline". The
// floor is inclusive: on battery with a floor of 20, 20 percent ends the hold and 21 does not.
// Unknown power data does not end it, and a deadline of 0 is no limit.
LocalStep localStep(int floor, const std::optional<LocalPowerState>& power, double now, double deadline) {
    if (deadline > 0 && now >= deadline) {
        return LocalStep{"deadline"};
    }
    if (power && !power->isOnAC && power->percent <= floor) {
        return LocalStep{"battery"};
    }
    return LocalStep{};
}

LocalStep currentLocalStep() {
    return localStep(batteryFloor(), localPowerState(), detail::now(), until());
}

// The mode is read at the moment of the call, here as in `disarm` and `restoreAtLaunch`.
void arm(ArmCompletion completion) {
    assumeSupported() ? detail::armDaemon(completion) : detail::armLocal(completion);
}

void disarm() {
    assumeSupported() ? detail::disarmDaemon() : detail::disarmLocal();
}

bool restoreAtLaunch() {
    return assumeSupported() ? detail::restoreDaemon() : detail::restoreLocal();
}

} // namespace marlet::StayAwake
