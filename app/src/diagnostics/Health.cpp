#include "diagnostics/Health.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <unistd.h>

namespace marlet::Health {
namespace {

using platform::Date;
using platform::Defaults;
using platform::ProcessRow;

// Main thread only, besides the pulse queue, which reads `effects` after start set it.
struct State {
    std::map<std::string, std::int64_t, std::less<>> counters;
    Date startTime;
    bool pulseInFlight = false;
    bool stopped = false;
    std::int64_t baselineMB = 0;
    bool noBaseline = true;
    std::map<std::string, Date, std::less<>> lastAlarm;
    std::shared_ptr<platform::Timer> timer;
    platform::DispatchQueue pulseQueue{std::string(pulseQueueLabel), platform::QualityOfService::utility};
    Effects effects;
};

State& state() {
    return platform::Platform::current().shared<State>();
}

Date now() {
    return platform::Clock::active().now();
}

std::int64_t megabytes(std::int64_t kilobytes) {
    return kilobytes / 1024;
}

std::string pulseLine(const Snapshot& snapshot) {
    auto& s = state();
    auto minutes = static_cast<std::int64_t>((now() - s.startTime) / 60);
    std::string line = "up=" + std::to_string(minutes) + "m app_mb=" + std::to_string(snapshot.appMB) +
                       " whisper_mb=" + std::to_string(snapshot.whisperMB) +
                       " whisper_n=" + std::to_string(snapshot.whisperN) +
                       " corr_mb=" + std::to_string(snapshot.correctorMB) +
                       " corr_n=" + std::to_string(snapshot.correctorN) +
                       " orphan_n=" + std::to_string(snapshot.orphanN);
    for (const auto& [event, name] : eventNames.table) {
        auto counter = s.counters.find(name);
        line +=
            " " + std::string(name) + "=" + std::to_string(counter == s.counters.end() ? 0 : counter->second);
    }
    return line;
}

std::string joined(const std::vector<pid_t>& pids) {
    std::string text;
    for (pid_t pid : pids) {
        text += (text.empty() ? "" : ", ") + std::to_string(pid);
    }
    return text;
}

// Kills the abandoned side processes and takes their rows out; the pids that were killed.
std::vector<pid_t> killOrphans(std::vector<ProcessRow>& rows) {
    auto& effects = state().effects;
    std::vector<pid_t> killed;
    for (pid_t pid : effects.abandoned(rows, ::getpid())) {
        auto row =
            std::find_if(rows.begin(), rows.end(), [pid](const ProcessRow& r) { return r.pid == pid; });
        if (row != rows.end() && effects.kill(*row)) {
            killed.push_back(pid);
        }
    }
    if (killed.empty()) {
        return killed;
    }
    std::int64_t freed = freedMB(rows, killed);
    Log::write("orphan sweep: removed abandoned sidecars " + std::to_string(killed.size()) + " (pid " +
               joined(killed) + "), freed " + std::to_string(freed) +
               " MB — no parent, nobody will come for them");
    writeLog("SWEEP n=" + std::to_string(killed.size()) + " freed_mb=" + std::to_string(freed));
    std::erase_if(rows, [&](const ProcessRow& row) {
        return std::find(killed.begin(), killed.end(), row.pid) != killed.end();
    });
    return killed;
}

void raiseAlarms(const Snapshot& snapshot) {
    auto& s = state();
    for (const auto& text : analyze(snapshot, s.baselineMB, s.noBaseline)) {
        std::string key = text.substr(0, text.find(':'));
        auto last = s.lastAlarm.find(key);
        if (last != s.lastAlarm.end() && now() - last->second < alarmThrottleSeconds) {
            continue;
        }
        s.lastAlarm[key] = now();
        Log::write("⚠ health — " + text);
        writeLog("ALARM " + text);
    }
}

} // namespace

Snapshot Snapshot::measure(const std::vector<ProcessRow>& rows, pid_t ownPid,
                           const std::function<bool(std::string_view)>& isSidecar) {
    Snapshot snapshot;
    for (const auto& row : rows) {
        if (row.pid == ownPid) {
            snapshot.appMB = megabytes(row.rssKB);
            continue;
        }
        if (!isSidecar(row.command)) {
            continue;
        }
        bool whisper = row.command.find("whisper-") != std::string::npos;
        (whisper ? snapshot.whisperMB : snapshot.correctorMB) += megabytes(row.rssKB);
        ++(whisper ? snapshot.whisperN : snapshot.correctorN);
        snapshot.orphanN += row.ppid == 1 ? 1 : 0;
    }
    return snapshot;
}

void start(Effects effects) {
    if (!isEnabled()) {
        return;
    }
    auto& s = state();
    s.effects = std::move(effects);
    s.startTime = now();
    noteLaunch();
    requestPulse();
    s.timer = platform::RunLoop::main().scheduleTimer(static_cast<double>(monitorSeconds()), true,
                                                      [](platform::Timer&) { requestPulse(); });
}

void stop() {
    auto& s = state();
    s.stopped = true;
    if (s.timer) {
        s.timer->invalidate();
        s.timer.reset();
    }
}

void count(Event event) {
    ++state().counters[std::string(eventNames.rawValue(event))];
}

void requestPulse() {
    auto& s = state();
    if (s.pulseInFlight || s.stopped) {
        return;
    }
    s.pulseInFlight = true;
    s.pulseQueue.async([] {
        auto table = state().effects.processTable(processTableTimeout);
        platform::DispatchQueue::main().async([table = std::move(table)] {
            state().pulseInFlight = false;
            if (table && !state().stopped) {
                sweepOrphans(*table);
            }
        });
    });
}

void noteLaunch() {
    auto& defaults = Defaults::standard();
    double launched = now().unix();
    double previous = defaults.doubleValue(lastStartKey).value_or(0);
    (void)defaults.set(lastStartKey, launched);
    if (!(previous > 0)) {
        writeLog("START first known launch");
        return;
    }
    double gap = launched - previous;
    std::int64_t streak = nextStreak(defaults.integer(quickRestartsKey).value_or(0), gap);
    (void)defaults.set(quickRestartsKey, streak);
    auto seconds = std::to_string(static_cast<std::int64_t>(gap));
    writeLog("START gap=" + seconds + "s streak=" + std::to_string(streak));
    if (streak >= quickRestartStreak) {
        Log::write(
            "⚠ health — restarts in a row: " + std::to_string(streak) + " with a gap under 60s (last " +
            seconds + "s). This is a launchd loop, not the person's doing. Check KeepAlive in " +
            state().effects.agentFilePath +
            " — it must be {SuccessfulExit=false}, not true (see the autostart section of app/README.md)");
    }
}

void sweepOrphans(std::string_view table) {
    auto& s = state();
    auto rows = platform::ProcessTable::parse(table);
    killOrphans(rows);
    Snapshot snapshot = Snapshot::measure(rows, ::getpid(), s.effects.isSidecar);
    if (s.noBaseline && snapshot.appMB > 0) {
        s.baselineMB = snapshot.appMB;
        s.noBaseline = false;
    }
    writeLog(pulseLine(snapshot));
    raiseAlarms(snapshot);
}

std::int64_t nextStreak(std::int64_t streak, double gap) {
    return gap < quickRestartSeconds ? streak + 1 : 0;
}

std::vector<std::string> analyze(const Snapshot& s, std::int64_t baselineMB, bool noBaseline) {
    std::vector<std::string> alarms;
    if (s.orphanN >= 1) {
        alarms.push_back("orphans: abandoned sidecars " + std::to_string(s.orphanN) +
                         " — they survive restarts and hold memory; analysis in app/src/Death");
    }
    if (s.whisperN > 1) {
        alarms.push_back("recognition servers " + std::to_string(s.whisperN) + " instead of one (" +
                         std::to_string(s.whisperMB) +
                         " MB total) — the extra ones have a live owner, the orphan sweep leaves them alone");
    }
    if (s.totalMB() > memoryAlarmMB) {
        alarms.push_back("memory: total " + std::to_string(s.totalMB()) + " MB (app " +
                         std::to_string(s.appMB) + ", whisper " + std::to_string(s.whisperMB) +
                         ", corrector " + std::to_string(s.correctorMB) + ") — above the 6144 MB threshold");
    }
    if (!noBaseline && baselineMB >= 1 && s.appMB >= leakFactor * baselineMB &&
        s.appMB - baselineMB >= leakGrowthMB) {
        alarms.push_back("app memory: " + std::to_string(baselineMB) + " MB at start → " +
                         std::to_string(s.appMB) + " MB now — looks like a leak");
    }
    return alarms;
}

std::int64_t freedMB(const std::vector<ProcessRow>& rows, const std::vector<pid_t>& pids) {
    std::int64_t kilobytes = 0;
    for (const auto& row : rows) {
        if (std::find(pids.begin(), pids.end(), row.pid) != pids.end()) {
            kilobytes += row.rssKB;
        }
    }
    return megabytes(kilobytes);
}

bool isEnabled() {
    return Defaults::standard().boolValue(enabledKey).value_or(true);
}

std::int64_t monitorSeconds() {
    auto seconds = Defaults::standard().integer(secondsKey).value_or(0);
    return seconds < 1 ? defaultPulseSeconds : seconds;
}

} // namespace marlet::Health
