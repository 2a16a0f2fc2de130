#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace marlet {

// The free space a meeting keeps on the volume of the meetings folder: below it no meeting starts,
// and a recording that stays below it for three probes in a row stops with what it has. The
// platform is reached through replaceable hooks. Main thread, except the background read.
namespace MeetingDiskReserve {

inline constexpr std::int64_t reserveBytes = 268435456;
// A recording probes on every fifth tick of its 1 s health timer.
inline constexpr int probeEveryTicks = 5;
inline constexpr int stopStreak = 3;
// A start reuses a probe younger than this unless it was low.
inline constexpr double probeReuseSeconds = 60.0;

struct Probe {
    std::optional<std::int64_t> freeBytes;
    platform::Date at;
};

// Consecutive low probes of one recording.
struct Streak {
    int lows = 0;
    // True when the free bytes make this the third low probe in a row (or later).
    bool note(std::optional<std::int64_t> freeBytes);
};

struct Hooks {
    // The folder of the running recording, none when nothing records.
    std::function<std::optional<std::filesystem::path>()> currentFolder;
    // What important work may still write on the meetings volume; none when it cannot be read.
    std::function<std::optional<std::int64_t>()> freeBytes;
    std::function<void(std::function<void()>)> onBackground;
    std::function<void(std::function<void()>)> onMain;

    static Hooks live();
};

// Process-wide and replaceable.
Hooks& hooks();
const std::optional<Probe>& lastProbe();

bool isLow(std::optional<std::int64_t> freeBytes);
// Reads the free space in the background, records it on the main queue and continues there.
void probe(std::function<void(std::optional<std::int64_t> freeBytes)> continuation);
void recordProbe(std::optional<std::int64_t> freeBytes);
void forgetProbe();
// The check before a start, on the main thread: true when the meeting must not start.
bool startWouldCross(platform::Date now);

} // namespace MeetingDiskReserve
} // namespace marlet
