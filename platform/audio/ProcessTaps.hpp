#pragma once

#include "platform/audio/AudioEngine.hpp"
#include "platform/audio/AudioFormat.hpp"
#include "platform/audio/AudioObjects.hpp"

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

class DispatchQueue;
class WorkItem;

// The system's output side: which processes play audio, and process taps over what they play,
// wrapped in private aggregate devices whose input callback receives the mix as interleaved
// 48 kHz stereo floats on a thread of its own, paced by the clock.
class ProcessTaps {
public:
    struct TapDescription {
        std::vector<std::int32_t> excludedProcesses{};
        bool stereoMixdown = true;
        std::string name{};
        bool isPrivate = true;
        bool muted = false;
        std::string uuid{};
    };
    struct AggregateDescription {
        std::string name{};
        std::string uid{};
        bool isPrivate = true;
        bool stacked = false;
        bool tapAutoStart = true;
        std::vector<std::string> subdevices{};
        std::vector<std::string> taps{}; // tap UUIDs, drift-corrected
        std::optional<std::string> main{};
    };
    // The first buffer of the input buffer list, if the list has one.
    struct InputBuffer {
        const void* data = nullptr;
        std::uint32_t byteSize = 0;
    };
    using IOProc = std::function<void(std::uint32_t bufferCount, InputBuffer first, AudioTime when)>;

    // How each step answers, as a test scripts it: a refused step answers its status; a tap may
    // have no format, deliver its first block late, or stop delivering after a while.
    struct Script {
        std::int32_t createTap = 0;
        std::int32_t readFormat = 0;
        std::int32_t createAggregate = 0;
        std::int32_t createIOProc = 0;
        std::int32_t startDevice = 0;
        bool noFormat = false;
        double firstBlockDelay = 0;
        std::optional<double> stopsDeliveringAfter{};
    };
    // A process as the system lists it.
    struct Process {
        std::int32_t pid = 0;
        std::int32_t parent = 1;
        std::string bundleID{};
        bool runningOutput = false;
    };

    static constexpr std::uint32_t blockFrames = 512;
    static constexpr double rate = 48000;

    explicit ProcessTaps(class Audio& audio);
    ~ProcessTaps();

    std::expected<AudioObjectID, std::int32_t> createProcessTap(const TapDescription& description);
    // The tap's stream format; none when the tap has none to tell.
    std::expected<std::optional<AudioFormat>, std::int32_t> tapFormat(AudioObjectID tap);
    std::expected<AudioObjectID, std::int32_t> createAggregateDevice(const AggregateDescription& description);
    std::expected<std::uint64_t, std::int32_t> createIOProc(AudioObjectID device, IOProc proc);
    std::int32_t deviceStart(AudioObjectID device, std::uint64_t proc);
    std::int32_t deviceStop(AudioObjectID device, std::uint64_t proc);
    std::int32_t destroyIOProc(AudioObjectID device, std::uint64_t proc);
    std::int32_t destroyAggregateDevice(AudioObjectID device);
    std::int32_t destroyProcessTap(AudioObjectID tap);

    // The processes the system lists, in order of pid.
    std::vector<Process> processes() const;

    // The test's side.
    void script(Script script);
    void addProcess(Process process);
    void setRunningOutput(std::int32_t pid, bool running);
    // The frames every I/O proc was handed so far.
    std::int64_t handedFrames() const { return handed_.load(); }
    // What was made and is still alive, and the descriptions of the last ones.
    std::size_t liveObjects() const;
    std::optional<AggregateDescription> lastAggregate() const;
    std::optional<TapDescription> lastTap() const;

private:
    struct Running;
    void tick(AudioObjectID device);

    Audio& audio_;
    std::unique_ptr<DispatchQueue> ioQueue_;
    mutable std::mutex mutex_;
    Script script_;
    AudioObjectID nextID_ = 9000;
    std::uint64_t nextProc_ = 1;
    std::map<AudioObjectID, TapDescription> taps_;
    std::map<AudioObjectID, AggregateDescription> aggregates_;
    std::map<std::uint64_t, IOProc> procs_;
    std::map<AudioObjectID, std::shared_ptr<Running>> running_;
    std::map<std::int32_t, Process> processes_;
    std::optional<AggregateDescription> lastAggregate_;
    std::optional<TapDescription> lastTap_;
    std::atomic<std::int64_t> handed_ = 0;
};

} // namespace marlet::platform
