/*
 * Simulates process taps and the aggregate devices that deliver them, with each step able to fail
 * as the script says. An I/O proc can be made only on an existing aggregate device, and a start
 * needs both. A started device gets a feed of the default output and a queued `tick`, which hands
 * the due blocks to the proc and queues its successor. `mutex_` guards the maps, script and
 * running devices, and is released before a proc is called.
 */
#include "platform/audio/ProcessTaps.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/CaptureFeed.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet::platform {
namespace {

// "!obj": what the system answers for an object it does not know.
constexpr std::int32_t unknownObject = static_cast<std::int32_t>(AudioStatus::badObject);

} // namespace

// State of one started device, from `deviceStart` until it is stopped or destroyed. `start` and
// `stopsAt` are uptimes of the active clock, not durations.
struct ProcessTaps::Running {
    std::uint64_t proc = 0;
    double start = 0;
    std::optional<double> stopsAt;
    std::unique_ptr<CaptureFeed> feed;
    // The queued tick, kept so that a stop or the destructor can cancel it.
    std::shared_ptr<WorkItem> pending;
    std::vector<float> block;
};

ProcessTaps::ProcessTaps(Audio& audio)
    : audio_(audio),
      ioQueue_(std::make_unique<DispatchQueue>("audio.aggregate-io", QualityOfService::userInteractive)) {}

ProcessTaps::~ProcessTaps() {
    {
        std::lock_guard lock(mutex_);
        for (auto& [device, running] : running_) {
            if (running->pending) {
                running->pending->cancel();
            }
        }
        // A tick that was already waiting for the lock finds no entry afterwards and returns.
        running_.clear();
    }
    // Reset by hand, after the lock is released: `ioQueue_` is declared before the mutex and the
    // maps, so by itself it would outlive the members its ticks use.
    ioQueue_.reset();
}

std::expected<AudioObjectID, std::int32_t> ProcessTaps::createProcessTap(const TapDescription& description) {
    std::lock_guard lock(mutex_);
    // Recorded before the script can refuse, so `lastTap` also shows a refused request.
    // `createAggregateDevice` does the same.
    lastTap_ = description;
    if (script_.createTap != 0) {
        return std::unexpected(script_.createTap);
    }
    // Taps and aggregate devices draw from one sequence, so an ID never names both: a first tap
    // gets 9000, an aggregate device made next 9001.
    const AudioObjectID id = nextID_++;
    taps_[id] = description;
    return id;
}

std::expected<std::optional<AudioFormat>, std::int32_t> ProcessTaps::tapFormat(AudioObjectID tap) {
    std::lock_guard lock(mutex_);
    if (!taps_.contains(tap)) {
        return std::unexpected(unknownObject);
    }
    if (script_.readFormat != 0) {
        return std::unexpected(script_.readFormat);
    }
    if (script_.noFormat) {
        // A success that holds no format, distinct from the refusals above.
        return std::optional<AudioFormat>();
    }
    return std::optional(AudioFormat{rate, 2, AudioFormat::Sample::float32, true});
}

std::expected<AudioObjectID, std::int32_t>
ProcessTaps::createAggregateDevice(const AggregateDescription& description) {
    std::lock_guard lock(mutex_);
    lastAggregate_ = description;
    if (script_.createAggregate != 0) {
        return std::unexpected(script_.createAggregate);
    }
    const AudioObjectID id = nextID_++;
    aggregates_[id] = description;
    return id;
}

// The device must exist, but the proc is stored under its own number alone, with no link to the
// device.
std::expected<std::uint64_t, std::int32_t> ProcessTaps::createIOProc(AudioObjectID device, IOProc proc) {
    std::lock_guard lock(mutex_);
    if (!aggregates_.contains(device)) {
        return std::unexpected(unknownObject);
    }
    if (script_.createIOProc != 0) {
        return std::unexpected(script_.createIOProc);
    }
    procs_[nextProc_] = std::move(proc);
    return nextProc_++;
}

std::int32_t ProcessTaps::deviceStart(AudioObjectID device, std::uint64_t proc) {
    std::lock_guard lock(mutex_);
    if (!aggregates_.contains(device) || !procs_.contains(proc)) {
        return unknownObject;
    }
    if (script_.startDevice != 0) {
        return script_.startDevice;
    }
    const auto output =
        audio_.objects().defaultOutputUID().value_or(AudioDeviceDescription::builtInSpeakersUID);
    auto running = std::make_shared<Running>();
    running->proc = proc;
    // With an uptime of 10, a delay of 0.5 and a stop after 2, blocks start at 10.5 and end at
    // 12.5. The script is read here, so changing it later leaves a running device as it is.
    running->start = Clock::active().uptime() + script_.firstBlockDelay;
    if (script_.stopsDeliveringAfter) {
        running->stopsAt = running->start + *script_.stopsDeliveringAfter;
    }
    running->feed = std::make_unique<CaptureFeed>(audio_, output, AudioObject::unknown, running->start);
    running_[device] = running;
    running->pending = WorkItem::make([this, device] { tick(device); });
    ioQueue_->asyncAfter(script_.firstBlockDelay, running->pending);
    return 0;
}

void ProcessTaps::tick(AudioObjectID device) {
    std::unique_lock lock(mutex_);
    auto it = running_.find(device);
    if (it == running_.end()) {
        return;
    }
    auto running = it->second;
    // A copy, so the function stays alive through the calls below even if `destroyIOProc` removes
    // it meanwhile.
    const IOProc proc = procs_[running->proc];
    const double now = Clock::active().uptime();
    // A tick that comes late must not deliver past the stop: at 13 with `stopsAt` 12.5, the feed
    // runs to 12.5.
    const double until = running->stopsAt ? std::min(now, *running->stopsAt) : now;
    std::vector<std::pair<std::vector<float>, double>> blocks;
    const auto next = running->feed->run(until, [&](const SampleBuffer& sample) {
        const auto& format = sample.formatDescription();
        const auto frames = static_cast<std::uint32_t>(sample.numSamples());
        // `copyPCMData` demands a destination of the sample's own format, so the conversion to
        // stereo comes after the copy. Buffers that are empty, unreadable or without a format are
        // skipped and not counted as handed over.
        auto buffer = format ? PCMBuffer::make(*format, frames) : std::nullopt;
        if (!buffer || frames == 0 ||
            sample.copyPCMData(0, frames, *buffer) != SampleBuffer::CopyStatus::noError) {
            return;
        }
        buffer->setFrameLength(frames);
        std::vector<float> stereo(std::size_t{frames} * 2);
        for (std::uint32_t f = 0; f < frames; ++f) {
            stereo[2 * f] = buffer->sample(0, f);
            // Mono goes to both sides, and channels beyond the second are dropped.
            stereo[2 * f + 1] = buffer->sample(format->channelCount > 1 ? 1 : 0, f);
        }
        // Stamps the block one block length before now: 480 frames give 0.01 seconds.
        blocks.emplace_back(std::move(stereo), Clock::active().uptime() - frames / rate);
    });
    // When no tick follows, the entry stays in `running_` until the device is stopped or
    // destroyed.
    const bool more = next && (!running->stopsAt || *next <= *running->stopsAt);
    if (more) {
        // Queued under the lock and before the proc runs, so a proc that calls `deviceStop` finds
        // this tick to cancel.
        running->pending = WorkItem::make([this, device] { tick(device); });
        ioQueue_->asyncAfter(std::max(0.0, *next - now), running->pending);
    }
    lock.unlock();
    // The callback runs without the system's lock, as a device's real-time thread would.
    for (const auto& [samples, host] : blocks) {
        // The data lives only as long as this tick, so a proc must copy what it keeps. 512 frames
        // arrive as 512 * 2 * 4 = 4096 bytes.
        proc(1, {samples.data(), static_cast<std::uint32_t>(samples.size() * sizeof(float))}, {host, true});
        handed_ += static_cast<std::int64_t>(samples.size() / 2);
    }
}

// The proc number is ignored. Stopping a known device that is not running succeeds.
std::int32_t ProcessTaps::deviceStop(AudioObjectID device, std::uint64_t) {
    std::lock_guard lock(mutex_);
    auto it = running_.find(device);
    if (it == running_.end()) {
        return aggregates_.contains(device) ? 0 : unknownObject;
    }
    if (it->second->pending) {
        it->second->pending->cancel();
    }
    running_.erase(it);
    return 0;
}

// Needs the device to exist still, so destroy the proc before its aggregate device; otherwise it
// stays counted in `liveObjects`.
std::int32_t ProcessTaps::destroyIOProc(AudioObjectID device, std::uint64_t proc) {
    std::lock_guard lock(mutex_);
    if (!aggregates_.contains(device)) {
        return unknownObject;
    }
    return procs_.erase(proc) == 1 ? 0 : unknownObject;
}

std::int32_t ProcessTaps::destroyAggregateDevice(AudioObjectID device) {
    std::lock_guard lock(mutex_);
    // Also stops a running device: its queued tick finds no entry and returns.
    running_.erase(device);
    return aggregates_.erase(device) == 1 ? 0 : unknownObject;
}

std::int32_t ProcessTaps::destroyProcessTap(AudioObjectID tap) {
    std::lock_guard lock(mutex_);
    return taps_.erase(tap) == 1 ? 0 : unknownObject;
}

std::vector<ProcessTaps::Process> ProcessTaps::processes() const {
    std::lock_guard lock(mutex_);
    std::vector<Process> list;
    for (const auto& [pid, process] : processes_) {
        list.push_back(process);
    }
    return list;
}

void ProcessTaps::script(Script script) {
    std::lock_guard lock(mutex_);
    script_ = script;
}

// A process with a pid already listed replaces the earlier one.
void ProcessTaps::addProcess(Process process) {
    std::lock_guard lock(mutex_);
    processes_[process.pid] = std::move(process);
}

void ProcessTaps::setRunningOutput(std::int32_t pid, bool running) {
    std::lock_guard lock(mutex_);
    if (auto it = processes_.find(pid); it != processes_.end()) {
        it->second.runningOutput = running;
    }
}

std::size_t ProcessTaps::liveObjects() const {
    std::lock_guard lock(mutex_);
    return taps_.size() + aggregates_.size() + procs_.size();
}

std::optional<ProcessTaps::AggregateDescription> ProcessTaps::lastAggregate() const {
    std::lock_guard lock(mutex_);
    return lastAggregate_;
}

std::optional<ProcessTaps::TapDescription> ProcessTaps::lastTap() const {
    std::lock_guard lock(mutex_);
    return lastTap_;
}

} // namespace marlet::platform
