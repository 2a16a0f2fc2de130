/*
 * Keeps a running record of input events and uses it to describe presses of the trigger key in the
 * log. noteEvent has to see an event before timePress measures the press made from it; a press
 * that starts a hold then opens the counters that later events raise and describeHold reads at
 * release. recordPress first asks throttleRefusal whether to write, then puts the line together
 * from the small formatters. The state is shared through the platform and has no lock, so calls
 * must stay on the main thread.
 */
#include "dictation/DictationTrigger.hpp"

#include "common/Log.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/ProcessName.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <unistd.h>

namespace marlet::DictationTrigger {
namespace {

using platform::Date;
using platform::EventType;

// The process-wide record, touched on the main thread alone.
struct State {
    std::optional<Date> lastKey;
    // The key event before the latest. When a press is timed, lastKey is already the press itself,
    // so its gap is taken from here.
    std::optional<Date> previousKey;
    std::optional<Date> lastClick;
    // Start of each hold not yet released, by key code.
    std::map<std::int64_t, Date> keyDowns;
    std::map<std::int64_t, std::pair<Date, double>> lastHolds; // release and held seconds
    std::int64_t heldKeyCode = 0;
    bool holdActive = false;
    int clicks = 0;
    int scrolls = 0;
    int keys = 0;
    std::optional<Date> lastLoggedRefusal;
    int refusedNotLogged = 0;
};

State& state() {
    return platform::Platform::current().shared<State>();
}

// The order of the names in the log, which is not the numeric order of the bits.
constexpr std::pair<std::uint64_t, std::string_view> modifierOrder[] = {
    {0x40000, "ctrl"}, {0x80000, "opt"}, {0x20000, "shift"},
    {0x100000, "cmd"}, {0x800000, "fn"}, {0x10000, "caps"},
};

std::optional<double> since(Date at, const std::optional<Date>& before) {
    return before ? std::optional(at - *before) : std::nullopt;
}

std::optional<std::int64_t> roundedMilliseconds(double seconds) {
    const double milliseconds = std::round(seconds * 1000);
    // 2^63 is the first double beyond the signed 64-bit range.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(milliseconds);
}

std::string stateName(std::int64_t state) {
    switch (state) {
    case -1:
        return "-1 private";
    case 1:
        return "1 hid";
    case 0:
        return "0 session";
    default:
        return std::to_string(state) + " private";
    }
}

std::string poster(std::int64_t pid) {
    if (pid == 0) {
        return "0";
    }
    auto name = processName(pid);
    if (name == "self") {
        return std::to_string(pid) + " self";
    }
    return std::to_string(pid) + " «" + name.value_or("?") + "»";
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// " mic=tap 12ms" for a started press whose recording began; empty otherwise.
std::string capturePart(const DictationTriggerPress& press, const DictationTriggerOutcome& outcome,
                        const std::optional<CaptureStart>& capture) {
    // An onboarding trial also counts as started for didStart, yet it gets no microphone part.
    if (outcome.kind != DictationTriggerOutcome::Kind::started || !capture) {
        return {};
    }
    return std::string(" mic=") + (capture->fromKeyTap ? "tap " : "main ") +
           formatMilliseconds(capture->startTime - press.arrivedAt) + "ms";
}

std::string frontmost() {
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    return front && front->bundleIdentifier ? *front->bundleIdentifier : "?";
}

double hidSeconds(const DictationTriggerPress& press) {
    return platform::Desktop::current().inputEvents().secondsSinceLastEvent(
        platform::EventSourceState::hidSystemState, DictationTriggerPress::gapEventType(press.route));
}

} // namespace

void noteEvent(EventType type, std::int64_t keyCode, Date arrival) {
    auto& s = state();
    switch (type) {
    case EventType::keyDown:
    case EventType::keyUp:
    case EventType::flagsChanged:
        // A key event older than the last one is dropped whole, so it neither moves the times back
        // nor counts as a key.
        if (s.lastKey && arrival < *s.lastKey) {
            return;
        }
        s.previousKey = s.lastKey;
        s.lastKey = arrival;
        // The trigger key repeating while held is not other input, and releases and modifier
        // changes move the times without being counted.
        if (type == EventType::keyDown && s.holdActive && keyCode != s.heldKeyCode) {
            ++s.keys;
        }
        return;
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
        s.lastClick = arrival;
        s.clicks += s.holdActive ? 1 : 0;
        return;
    case EventType::scrollWheel:
        s.scrolls += s.holdActive ? 1 : 0;
        return;
    default:
        return;
    }
}

void timePress(DictationTriggerPress& press, bool startsHold) {
    auto& s = state();
    press.sincePreviousKey = since(press.arrivedAt, s.previousKey);
    press.sincePreviousClick = since(press.arrivedAt, s.lastClick);
    if (auto last = s.lastHolds.find(press.keyCode); last != s.lastHolds.end()) {
        press.sincePreviousRelease = press.arrivedAt - last->second.first;
        press.previousHold = last->second.second;
    }
    if (startsHold) {
        s.keyDowns[press.keyCode] = press.arrivedAt;
        s.heldKeyCode = press.keyCode;
        s.holdActive = true;
        // One set of counters serves all keys, so a new hold starts them from zero.
        s.clicks = s.scrolls = s.keys = 0;
    }
}

std::optional<std::string> describeHold(std::int64_t keyCode, Date releasedAt) {
    auto& s = state();
    auto down = s.keyDowns.find(keyCode);
    if (down == s.keyDowns.end()) {
        return std::nullopt;
    }
    // A release dated before its press counts as 0 s.
    const double held = std::max(releasedAt - down->second, 0.0);
    // With the entry gone, a second release of the key yields none.
    s.keyDowns.erase(down);
    // Read by timePress as the previous release and hold of the next press of this key.
    s.lastHolds[keyCode] = {releasedAt, held};
    std::string text = "held " + formatMilliseconds(held) + " ms; while held: " + std::to_string(s.clicks) +
                       " clicks, " + std::to_string(s.scrolls) + " scrolls, " + std::to_string(s.keys) +
                       " keys";
    // If another key has since started a hold, that one goes on counting.
    if (s.holdActive && keyCode == s.heldKeyCode) {
        s.heldKeyCode = 0;
        s.holdActive = false;
    }
    return text;
}

std::optional<int> throttleRefusal(const DictationTriggerOutcome& outcome, Date now) {
    // A start is logged regardless and leaves the tally for the next logged refusal.
    if (outcome.didStart()) {
        return 0;
    }
    auto& s = state();
    // With refusals at 0, 1, 4 and 6 s, the first is written, the next two are counted and the
    // last is written with a tally of 2. The second condition logs at once if the clock was set
    // back, which would otherwise mute refusals until it caught up.
    if (s.lastLoggedRefusal && now - *s.lastLoggedRefusal < refusalLogInterval &&
        now >= *s.lastLoggedRefusal) {
        ++s.refusedNotLogged;
        return std::nullopt;
    }
    s.lastLoggedRefusal = now;
    return std::exchange(s.refusedNotLogged, 0);
}

void recordPress(const DictationTriggerPress& press, const DictationTriggerOutcome& outcome,
                 std::optional<Date> handledAt, Date now, std::optional<CaptureStart> capture) {
    const auto heldBack = throttleRefusal(outcome, now);
    if (!heldBack) {
        return;
    }
    // The system's figure is the age of its last such event as of this call; taking off the time
    // since arrival gives that age when the press arrived. An age of 50 ms with 48 ms since
    // arrival gives +2, and a clearly negative result means a newer event of that type came in
    // after the press.
    const double hid = hidSeconds(press) - (now - press.arrivedAt);
    const std::string user =
        press.userData == SyntheticEventMarker::value ? "marlet" : std::to_string(press.userData);
    std::string line =
        "dictation/trigger: " + std::string(DictationTriggerPress::rawValue(press.route)) + " " +
        std::string(press.mode.rawValue()) + " key=" + std::to_string(press.keyCode) +
        " mods=" + modifierNames(press.flags) + " flags=0x" + hex(press.flags) +
        " state=" + stateName(press.sourceStateID) + " poster=" + poster(press.sourcePID) +
        " uid=" + std::to_string(press.sourceUserID) + " user=" + user +
        " kbd=" + std::to_string(press.keyboardType) + " hid=" + formatMilliseconds(hid, true) +
        "ms prev-key=" + formatInterval(press.sincePreviousKey) +
        " prev-click=" + formatInterval(press.sincePreviousClick) +
        " prev-release=" + formatInterval(press.sincePreviousRelease) +
        " prev-held=" + formatInterval(press.previousHold) +
        " queue=" + formatMilliseconds(handledAt.value_or(now) - press.arrivedAt) + "ms" +
        capturePart(press, outcome, capture) + " front=" + frontmost() + " -> " + outcome.description();
    if (*heldBack > 0) {
        line += " (+" + std::to_string(*heldBack) + " refused presses not logged)";
    }
    Log::write(line);
}

std::optional<std::string> processName(std::int64_t pid) {
    // The upper bound keeps the narrowing to int below from turning a large value into another
    // process's ID.
    if (pid <= 0 || pid > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    if (pid == ::getpid()) {
        return "self";
    }
    return platform::processName(platform::Desktop::current().workspace(), static_cast<int>(pid));
}

std::string modifierNames(std::uint64_t flags) {
    std::string names;
    for (auto [flag, name] : modifierOrder) {
        // 0x140000 holds 0x40000 and 0x100000, giving "ctrl+cmd".
        if ((flags & flag) != 0) {
            names += (names.empty() ? "" : "+") + std::string(name);
        }
    }
    return names.empty() ? "none" : names;
}

std::string formatInterval(std::optional<double> seconds) {
    // Written as a negated comparison so that NaN fails it as well.
    if (!seconds || !(*seconds >= 0) || !std::isfinite(*seconds)) {
        return "-";
    }
    if (*seconds < 10) {
        return formatMilliseconds(*seconds) + "ms";
    }
    if (*seconds < 600) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1fs", *seconds);
        return text;
    }
    // Cut, not rounded: 659 s is 10.98 minutes and reads "10min".
    return std::to_string(static_cast<std::int64_t>(*seconds / 60)) + "min";
}

std::string formatMilliseconds(double seconds, bool signedPlus) {
    auto milliseconds = roundedMilliseconds(seconds);
    if (!milliseconds) {
        return "-";
    }
    // Zero takes the plus too, and a negative number brings its own sign.
    return (signedPlus && *milliseconds >= 0 ? "+" : "") + std::to_string(*milliseconds);
}

} // namespace marlet::DictationTrigger
