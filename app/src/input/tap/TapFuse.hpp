#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Counts the keyboard tap's disable episodes and, when they come in bursts, first pauses the typing
// corrections, then takes the tap away for a rest, and after repeated bursts for a long rest; disables
// while the screen is locked or just after a wake are the system's and are not counted. Times are
// system uptime. Main thread.
namespace TapFuse {

enum class Reason { timeout, userInput, unreported, mainStall };

inline constexpr int disablesPerEpisode = 3;
inline constexpr double episodeWindow = 60;
inline constexpr double correctionsPause = 180;
inline constexpr double tapRest = 180;
inline constexpr int episodesBeforeLongRest = 3;
inline constexpr double calmForget = 900;
inline constexpr double longRest = 600;
inline constexpr double wakeGrace = 60;

// Posted (default center, main thread) when the status menu's fuse row may have changed.
inline constexpr std::string_view changedNotification = "TapFuse.changed";

std::string_view rawValue(Reason reason);

// Counts one disable; false when the fuse refuses to keep or restore the tap.
bool record(Reason reason, double now);
// Whether a keyboard tap may exist now; ends a finished rest.
bool allowsTap(double now);
// Whether typing corrections are paused; ends a finished pause.
bool isCorrectionsPaused(double now);
// Which of its holds the fuse keeps now, read without ending any of them.
struct Status {
    bool longRest = false;
    bool tapRest = false;           // the tap is away for a while
    bool correctionsPaused = false; // the typing corrections pause
};
Status status();
// The status menu's fuse row; none hides it.
std::optional<std::string> menuTitle();
void noteWake(double now);
void noteScreenLock(bool locked, double now);

} // namespace TapFuse
} // namespace marlet
