#pragma once

#include "platform/foundation/ProcessTable.hpp"
#include "platform/foundation/RawValues.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet {

// The health monitor: a second plain log, "health.log", with a line at every launch (and a warning
// in the app log when launches loop), and a pulse every minute that kills the app's side processes
// whose parent died, measures the memory of the app and its side processes, writes one line with
// those figures and the dictation counters, and raises alarms at most once per key in 15 minutes.
// Its state belongs to the main thread; only the process table is read on the pulse queue.
namespace Health {

enum class Event { dictation, empty, lost, suspicious, retry };

inline constexpr platform::RawValues<Event, 5> eventNames{{{
    {Event::dictation, "dict"},
    {Event::empty, "empty"},
    {Event::lost, "lost"},
    {Event::suspicious, "susp"},
    {Event::retry, "retry"},
}}};

inline constexpr std::string_view enabledKey = "healthMonitor";
inline constexpr std::string_view secondsKey = "healthMonitorSeconds";
inline constexpr std::string_view lastStartKey = "marlet.health.lastStart";
inline constexpr std::string_view quickRestartsKey = "marlet.health.quickRestarts";
inline constexpr std::string_view pulseQueueLabel = "com.marlet.health.pulse";
inline constexpr std::int64_t memoryAlarmMB = 6144;
inline constexpr std::int64_t leakGrowthMB = 300;
inline constexpr std::int64_t leakFactor = 2;
inline constexpr double quickRestartSeconds = 60;
inline constexpr std::int64_t quickRestartStreak = 3;
inline constexpr std::int64_t defaultPulseSeconds = 60;
inline constexpr double processTableTimeout = 5;
inline constexpr double alarmThrottleSeconds = 900;
inline constexpr std::uint64_t logRotationBytes = 4194304;

// How the monitor reads and stops side processes; the shell passes those of the recognition area.
struct Effects {
    // The process table as text, or none (no answer in the time-out, a hung earlier run).
    std::function<std::optional<std::string>(double timeout)> processTable;
    // The pids of the app's side processes whose parent died.
    std::function<std::vector<pid_t>(const std::vector<platform::ProcessRow>&, pid_t ownPid)> abandoned;
    std::function<bool(std::string_view command)> isSidecar;
    // SIGKILL to an abandoned side process that is this user's own; whether it was delivered.
    std::function<bool(const platform::ProcessRow&)> kill;
    // The login agent file named in the launch-loop warning.
    std::string agentFilePath;
};

struct Snapshot {
    std::int64_t appMB = 0;
    std::int64_t whisperMB = 0;
    std::int64_t whisperN = 0;
    std::int64_t correctorMB = 0;
    std::int64_t correctorN = 0;
    std::int64_t orphanN = 0;

    std::int64_t totalMB() const { return appMB + whisperMB + correctorMB; }
    static Snapshot measure(const std::vector<platform::ProcessRow>& rows, pid_t ownPid,
                            const std::function<bool(std::string_view)>& isSidecar);

    bool operator==(const Snapshot&) const = default;
};

// Main thread, once at launch; nothing runs while "healthMonitor" is off.
void start(Effects effects);
// Main thread, at quit: no pulse runs from now on, and one still asking the process table is dropped.
void stop();
// Main thread; counts whether or not the monitor runs.
void count(Event event);
void requestPulse();
void noteLaunch();
void sweepOrphans(std::string_view table);

std::int64_t nextStreak(std::int64_t streak, double gap);
std::vector<std::string> analyze(const Snapshot& snapshot, std::int64_t baselineMB, bool noBaseline);
std::int64_t freedMB(const std::vector<platform::ProcessRow>& rows, const std::vector<pid_t>& pids);
bool isEnabled();
std::int64_t monitorSeconds();

// "health.log" in the log folder of an app run; "marlet-health-tests.log" in the temporary folder
// otherwise. Its rotated copy has ".1" appended.
std::string logPath();
// One line "yyyy-MM-dd HH:mm:ss <message>", whole or not at all, under the health log's lock, into a
// file of this user alone (OwnFile), rotated past `logRotationBytes` (LogRotation). The first line it
// could not take is named in the app log; later failures are silent.
void writeLog(std::string_view message);

} // namespace Health
} // namespace marlet
