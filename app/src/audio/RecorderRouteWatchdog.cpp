// The recorder's route watchdog: every half second while it records, the storage reserve and the
// input level are checked; a dead route is rebuilt once on a fresh device, and the capture is
// aborted, keeping its files, when that fails or the route stays silent.
#include "audio/AudioRoute.hpp"
#include "audio/DictationStorage.hpp"
#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "diagnostics/DeathChild.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace marlet {

// Cancels the earlier item first, so one check at most is pending. The item holds the recorder
// weakly and so does not keep it alive, and it carries the generation it was scheduled for.
void Recorder::scheduleRouteWatchdog(std::int64_t generation, Callback onRouteLost) {
    if (routeWatchdog_) {
        routeWatchdog_->cancel();
    }
    routeWatchdog_ = platform::WorkItem::make(
        [weak = weak_from_this(), generation, onRouteLost] { watchRoute(weak, generation, onRouteLost); });
    scheduleWatchdog_(routeWatchdog_);
}

void Recorder::watchRoute(const std::weak_ptr<Recorder>& recorder, std::int64_t generation,
                          Callback onRouteLost) {
    if (auto self = recorder.lock()) {
        self->tick(generation, onRouteLost);
    }
}

// One check, which schedules the next only while the route is good. A tick from an earlier
// capture, or one that comes after recording ended, returns without rescheduling, and so the chain
// dies out.
void Recorder::tick(std::int64_t generation, const Callback& onRouteLost) {
    if (generation != captureGeneration_ || !isRecording()) {
        return;
    }
    if (DictationStorage::isBelowReserve()) {
        stopBelowReserve(onRouteLost);
        return;
    }
    rec_->updateMeters();
    const float level = rec_->averagePower(0);
    // Either sign of life is enough. A device that cannot tell returns an absent value, which does
    // not equal true, so the level alone decides for it.
    if (level > digitalZero || rec_->hasLiveInput() == true) {
        scheduleRouteWatchdog(generation, onRouteLost);
        return;
    }
    if (deadRouteRetried_) {
        abortCapture(rec_,
                     "⚠ route still silent after rebuild — input device unavailable (" +
                         AudioRoute::defaultInputName() + ")",
                     onRouteLost);
        return;
    }
    rebuildDeadRoute(level, generation, onRouteLost);
}

// The reserve was crossed: the dictation stops as on a release when someone takes that call,
// otherwise the capture is aborted.
void Recorder::stopBelowReserve(const Callback& onRouteLost) {
    // The exchange empties the member before the call, so the handler runs once at most, even if
    // it leads back here.
    if (auto crossed = std::exchange(storageReserveCrossed_, nullptr)) {
        Log::write("audio: storage reserve crossed mid-dictation; stopping as on key release");
        crossed();
        return;
    }
    abortCapture(rec_, "audio: capture stopped because storage reserve is exhausted", onRouteLost);
    DictationStorage::presentLowDiskDialogOnce();
}

void Recorder::rebuildDeadRoute(float level, std::int64_t generation, const Callback& onRouteLost) {
    // Set before the rebuild, so that a silent tick on the new device aborts instead of rebuilding
    // again.
    deadRouteRetried_ = true;
    char decibels[32];
    std::snprintf(decibels, sizeof decibels, "%.0f", static_cast<double>(level));
    Log::write(
        "⚠ route dead after 0.5s (" + std::string(decibels) +
        " dB = digital zero) — rebuilding and starting again, device: " + AudioRoute::defaultInputName());
    // The old device is stopped before its path joins the recovered pieces, because stopping is
    // what completes the file.
    rec_->stop();
    if (activeURL_) {
        effects_.keyReleased(activeURL_->string());
        recoveredURLs_.push_back(*activeURL_);
    }
    // prime() runs with no device and no primed path left over; whether rec_ is set afterwards
    // tells if it produced one.
    rec_.reset();
    primedURL_.reset();
    prime();
    DeathChild::disarmFileUnlink();
    if (rec_ && rec_->record()) {
        Log::write("audio: capture restarted; prefix and original start time retained");
        scheduleRouteWatchdog(generation, onRouteLost);
        return;
    }
    abortCapture(rec_, "⚠ recorder watchdog retry failed; capture is being aborted immediately", onRouteLost);
}

// Stops the device, gathers the file paths, then clears the capture state and reports the loss.
// The callers here pass rec_ itself by reference, so device becomes null once rec_ is reset and
// must be used before that.
void Recorder::abortCapture(const std::shared_ptr<RecorderDevice>& device, const std::string& message,
                            const Callback& onRouteLost) {
    if (device) {
        device->stop();
    }
    if (activeURL_) {
        effects_.cancelSession(activeURL_->string());
    }
    // Paths are collected before the members are cleared, recovered pieces first. A path can sit
    // in two members, as the active one does after being added to the recovered pieces, and is
    // kept once.
    std::vector<Path> retained;
    auto keep = [&retained](const std::optional<Path>& url) {
        if (url && std::find(retained.begin(), retained.end(), *url) == retained.end()) {
            retained.push_back(*url);
        }
    };
    for (const auto& url : recoveredURLs_) {
        keep(url);
    }
    keep(primedURL_);
    keep(activeURL_);
    for (const auto& url : retained) {
        Log::write("audio: interrupted recording retained at " + url.string());
    }
    retainedURLs_ = std::move(retained);
    rec_.reset();
    primedURL_.reset();
    activeURL_.reset();
    capturedInputUID_.reset();
    startTime_.reset();
    claimedAt_.reset();
    if (routeWatchdog_) {
        routeWatchdog_->cancel();
        routeWatchdog_.reset();
    }
    // Makes a tick that still carries the old number return at its first test.
    ++captureGeneration_;
    DeathChild::disarmFileUnlink();
    Log::write(message);
    // Called last, when the state is already cleared and retainedURLs_ is filled in.
    if (onRouteLost) {
        onRouteLost();
    }
}

} // namespace marlet
