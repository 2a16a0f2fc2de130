/*
 * Decides, each time the keyboard tap is disabled, whether the tap may be kept, and remembers what
 * a burst of disables costs. record() first lets a finished rest or pause end, sets aside disables
 * the system causes, and hands the third one within the window to strike(), which picks a
 * corrections pause, a tap rest or a long rest. No timer runs here: a hold ends only when
 * record(), allowsTap() or isCorrectionsPaused() is called with a later time. All functions share
 * one FuseState and take their time from the caller, so the times must come from one clock.
 */
#include "input/tap/TapFuse.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/runtime/Platform.hpp"

#include <vector>

namespace marlet {
namespace {

// record() puts these names into its log line as "reason=...", so a new Reason needs a row here
// and a larger table size.
constexpr platform::RawValues<TapFuse::Reason, 4> reasonNames{{{
    {TapFuse::Reason::timeout, "timeout"},
    {TapFuse::Reason::userInput, "userInput"},
    {TapFuse::Reason::unreported, "unreported"},
    {TapFuse::Reason::mainStall, "mainStall"},
}}};

struct FuseState {
    std::vector<double> disableTimes;
    int strikes = 0;
    // Restarted when a long rest ends, so the calm that forgives strikes is counted from the tap's
    // return and not from before the rest.
    std::optional<double> lastStrikeAt;
    bool screenLocked = false;
    std::optional<double> lastWakeOrUnlockAt;
    // Keeps the excuse to one log line for each lock, unlock or wake, however many disables
    // follow.
    bool excuseLogged = false;
    std::optional<double> correctionsPausedUntil;
    std::optional<double> tapRestUntil;
    bool inLongRest = false;
};

// The state hangs on the current Platform, not on a static of this file, and comes back by
// reference so that changes stay.
FuseState& fuse() {
    return platform::Platform::current().shared<FuseState>();
}

void refreshMenu() {
    platform::NotificationCenter::defaultCenter().post(TapFuse::changedNotification);
}

void endCorrectionsPause(FuseState& state) {
    state.correctionsPausedUntil.reset();
    Log::write("typing corrections back after pause - still watching");
    refreshMenu();
}

// Whether the disable falls while the screen is locked or just after a wake or unlock.
bool isExcused(const FuseState& state, double now) {
    // The lower bound matters when now lies before the noted wake: such a time is not excused.
    // With a wake at 100, disables from 100 to just under 160 are.
    return state.screenLocked || (state.lastWakeOrUnlockAt && now - *state.lastWakeOrUnlockAt >= 0 &&
                                  now - *state.lastWakeOrUnlockAt < TapFuse::wakeGrace);
}

// A burst of disables: the episode's consequence, and whether the tap may stay.
bool strike(FuseState& state, double now) {
    // The three disables that made this burst are spent; without the clear the very next one would
    // count as another burst.
    state.disableTimes.clear();
    if (state.lastStrikeAt && state.strikes > 0 && now - *state.lastStrikeAt > TapFuse::calmForget) {
        Log::write("input tap: " + std::to_string(state.strikes) +
                   " earlier hang episode(s) forgotten after " +
                   std::to_string(static_cast<long long>((now - *state.lastStrikeAt) / 60)) + " min of calm");
        state.strikes = 0;
    }
    const int before = state.strikes;
    state.strikes = before + 1;
    state.lastStrikeAt = now;
    // The third strike skips the milder steps, whether or not a pause is running. For bursts at 0,
    // 100 and 400 s the results are a pause until 180, a tap rest until 280, then a long rest
    // until 1000.
    if (before >= TapFuse::episodesBeforeLongRest - 1) {
        state.inLongRest = true;
        state.tapRestUntil = now + TapFuse::longRest;
        state.correctionsPausedUntil.reset();
        Log::write(
            "⚠ EVENT TAP REMOVED FOR 10 MIN: " + std::to_string(state.strikes) +
            " hang episodes in a row. Neither corrections nor hotkeys work - dictation included: it is read "
            "from the same event tap. The keyboard and mouse are yours, and the tap comes back by itself. "
            "Analysis: the «main thread stalled» lines above in this log");
        refreshMenu();
        return false;
    }
    // A pause still running means the hangs went on without corrections, so the tap itself goes
    // below. A burst at 200 s, after a pause that ended at 180, only starts a new pause.
    if (!state.correctionsPausedUntil) {
        state.correctionsPausedUntil = now + TapFuse::correctionsPause;
        Log::write(
            "⚠ TYPING CORRECTIONS PAUSED 180 s: 3 hangs in 60 s. Event tap kept - dictation and hotkeys "
            "work, heavy layers skipped (episode " +
            std::to_string(state.strikes) + "/3)");
        refreshMenu();
        return true;
    }
    state.tapRestUntil = now + TapFuse::tapRest;
    state.correctionsPausedUntil.reset();
    Log::write(
        "⚠ EVENT TAP REMOVED FOR 180 s: hangs continued EVEN with corrections off, so they are not the "
        "cause. Dictation and hotkeys are also silent for this time (episode " +
        std::to_string(state.strikes) + "/3)");
    refreshMenu();
    return false;
}

} // namespace

std::string_view TapFuse::rawValue(Reason reason) {
    return reasonNames.rawValue(reason);
}

bool TapFuse::record(Reason reason, double now) {
    // While the tap rests, a disable is refused without being counted, so it cannot lengthen the
    // rest.
    if (!allowsTap(now)) {
        return false;
    }
    auto& state = fuse();
    // strike() looks only at whether a pause is set, not at its time, so an expired one has to be
    // dropped before the burst is judged.
    if (state.correctionsPausedUntil && now >= *state.correctionsPausedUntil) {
        endCorrectionsPause(state);
    }
    const std::string prefix = "input tap disabled: reason=" + std::string(rawValue(reason));
    if (isExcused(state, now)) {
        if (!state.excuseLogged) {
            state.excuseLogged = true;
            Log::write(prefix +
                       " while the screen is locked or just after wake/unlock - the system's, not counted");
        }
        return true;
    }
    state.disableTimes.push_back(now);
    // A disable exactly 60 s old still counts: 0, 30 and 60 make a burst, while 0, 30 and 61 leave
    // two.
    std::erase_if(state.disableTimes, [now](double at) { return now - at > episodeWindow; });
    if (state.disableTimes.size() < static_cast<std::size_t>(disablesPerEpisode)) {
        Log::write(prefix + ", count=" + std::to_string(state.disableTimes.size()) + "/" +
                   std::to_string(disablesPerEpisode));
        return true;
    }
    return strike(state, now);
}

bool TapFuse::allowsTap(double now) {
    auto& state = fuse();
    if (state.inLongRest) {
        if (!state.tapRestUntil || now < *state.tapRestUntil) {
            return false;
        }
        state.inLongRest = false;
        state.tapRestUntil.reset();
        state.disableTimes.clear();
        // Two strikes stay on the books, so the next burst within 15 minutes leads straight to
        // another long rest; after a longer calm strike() forgets them.
        state.strikes = episodesBeforeLongRest - 1;
        state.lastStrikeAt = now;
        Log::write("event tap back after a 10 min rest - one more hang episode and it rests again");
        refreshMenu();
        return true;
    }
    if (!state.tapRestUntil) {
        return true;
    }
    if (now < *state.tapRestUntil) {
        return false;
    }
    state.tapRestUntil.reset();
    Log::write("event tap back after pause - still watching");
    refreshMenu();
    return true;
}

bool TapFuse::isCorrectionsPaused(double now) {
    auto& state = fuse();
    if (!state.correctionsPausedUntil) {
        return false;
    }
    if (now < *state.correctionsPausedUntil) {
        return true;
    }
    endCorrectionsPause(state);
    return false;
}

TapFuse::Status TapFuse::status() {
    const auto& state = fuse();
    // Only presence is read, so a hold whose time has run out still shows until one of the
    // functions that end holds is called.
    return {state.inLongRest, state.tapRestUntil.has_value(), state.correctionsPausedUntil.has_value()};
}

std::optional<std::string> TapFuse::menuTitle() {
    const auto& state = fuse();
    // A long rest sets this time as well, so one row serves both rests.
    if (state.tapRestUntil) {
        return Localization::string("menu.tapFuse.offTemp",
                                    "Перехват снят на несколько минут: не работают ни правки, ни диктовка");
    }
    if (state.correctionsPausedUntil) {
        return Localization::string(
            "menu.tapFuse.paused",
            "Правки при печати на паузе (диктовка работает): приложение подвешивало ввод");
    }
    return std::nullopt;
}

void TapFuse::noteWake(double now) {
    auto& state = fuse();
    state.lastWakeOrUnlockAt = now;
    state.excuseLogged = false;
}

void TapFuse::noteScreenLock(bool locked, double now) {
    auto& state = fuse();
    state.screenLocked = locked;
    // The grace starts at the unlock; during the lock the flag alone excuses.
    if (!locked) {
        state.lastWakeOrUnlockAt = now;
    }
    state.excuseLogged = false;
}

} // namespace marlet
