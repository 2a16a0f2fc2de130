#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Notices when the main thread stops answering and logs one line per stall: how long, what the
// main thread said it was doing, the front application and the main loop's mode. A timer on the
// utility queue pings the main queue and measures the answer. After a logged stall it lists the
// busiest processes at most once a minute; with the stack sampler switched on, a stall of 1.5 s or
// more is sampled at most once every 10 minutes. All state is guarded by one lock.
namespace MainStallWatch {

inline constexpr std::string_view enabledKey = "stallWatch";
inline constexpr std::string_view samplerKey = "stallSampler";
inline constexpr std::string_view noActivity = "—";
inline constexpr double slowInterval = 2;
inline constexpr double slowLeeway = 0.2;
inline constexpr double fastInterval = 0.25;
inline constexpr double fastLeeway = 0.02;
inline constexpr double firstTick = 1;
inline constexpr double stallThreshold = 0.4;
inline constexpr double sampleThreshold = 1.5;
inline constexpr double sampleSpacing = 600;
inline constexpr double neighboursSpacing = 60;
inline constexpr std::size_t keptSamples = 20;

// How the watch reaches the system.
struct Effects {
    // The localized name of the frontmost application; "?" when there is none.
    std::function<std::string()> frontmostName;
    // The process list sorted by processor use, its header first; none when it could not be run.
    std::function<std::optional<std::string>()> busiestProcesses;
    // Records this process's stacks into the file; the error's description when the tool did not
    // start.
    std::function<std::optional<std::string>(const std::filesystem::path&)> sampleStacks;
    // The tool that takes the samples, named in the log.
    std::string samplerTool;

    static Effects live();
};

// Main thread, once at launch.
void start(Effects effects = Effects::live());
// Any thread: the fast cadence while a dictation key is down.
void scheduleTick(bool dictationKeyDown);

// What the main thread is doing, set right before a call that may block it and cleared right
// after; effective only on the main thread. Read from any thread; "—" when nothing is labelled.
void noteMainThreadActivity(std::string_view label);
void clearMainThreadActivity();
std::string currentMainThreadActivity();

// The folder of the stack samples, "stalls" in the log folder.
std::filesystem::path samplesFolder();

} // namespace MainStallWatch
} // namespace marlet
