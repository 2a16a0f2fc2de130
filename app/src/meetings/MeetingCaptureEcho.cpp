// The recorder's quiet watchers: a look at 20 s whether anything was heard at all, and every 15 s
// whether the microphone hears the speakers, counting the call applications playing meanwhile.
#include "audio/AudioRoute.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingAudioSource.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingChannel.hpp"
#include "meetings/capture/MeetingIndicator.hpp"
#include "meetings/capture/SystemAudioTap.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marlet {
namespace {

// Compared with the sum of squared deviations over the whole stretch, not with their mean. A
// constant level gives 0 and would otherwise lead to a division by zero.
constexpr float echoVarianceFloor = 1e-9f;

} // namespace

void MeetingCapture::startSilenceWatchdog() {
    // Cancels a look still pending from an earlier recording, which would otherwise judge this one
    // too early.
    if (silenceWatchdog_) {
        silenceWatchdog_->cancel();
    }
    silenceWatchdog_ = platform::WorkItem::make([this, alive = alive_] {
        if (alive->load()) {
            silenceWatchdogFired();
        }
    });
    platform::DispatchQueue::main().asyncAfter(silenceWatchdogDelay, silenceWatchdog_);
}

void MeetingCapture::silenceWatchdogFired() {
    if (!session_) {
        return;
    }
    // With two channels only the system one is judged, and the microphone is looked at when it is
    // alone. The peak covers everything since the start, so a single non-zero sample is enough to
    // keep quiet.
    if (systemChannel_) {
        if (!(systemChannel_->writer().maxPeak() > 0)) {
            const bool screen = platform::Desktop::current().permissions().preflightScreenCapture();
            Log::write("⚠ MEETING: in 20 s the system channel gave NOT A SINGLE non-zero sample - recording "
                       "silence. " +
                       SystemAudioAccess::explanation(SystemAudioAccess::preflight(), screen));
        }
        return;
    }
    if (micChannel_ && !(micChannel_->writer().maxPeak() > 0)) {
        Log::write("⚠ MEETING (microphone only): in 20 s the microphone gave not a single non-zero sample, "
                   "device " +
                   AudioRoute::defaultInputName());
    }
}

void MeetingCapture::startEchoCheck() {
    // One hint per recording. echoWasDetected is left as it is, because it outlasts the recording.
    echoHinted_ = false;
    if (echoTimer_) {
        echoTimer_->invalidate();
    }
    echoTimer_ = platform::Timer::make(echoCheckPeriod, true, [this, alive = alive_](platform::Timer& timer) {
        if (!alive->load() || !session_) {
            timer.invalidate();
            return;
        }
        echoTick();
    });
    // Added for the common modes, so that the checks go on while a menu is open or a window is
    // dragged.
    platform::RunLoop::main().add(echoTimer_, echoCheckPeriod, platform::RunLoopModes::common());
}

void MeetingCapture::echoTick() {
    // Comes before the early return, so applications are still counted after the hint was shown
    // and in a microphone-only recording.
    countHeardApps();
    if (echoHinted_ || !micChannel_ || !systemChannel_) {
        return;
    }
    const auto correlation =
        envelopeCorrelation(micChannel_->writer().envelope(), systemChannel_->writer().envelope());
    if (!correlation || *correlation < echoThreshold) {
        return;
    }
    echoHinted_ = true;
    echoWasDetected = true;
    char line[160];
    std::snprintf(
        line, sizeof line,
        "meeting: microphone hears the speakers (envelope correlation %.2f) - suggesting to lower the "
        "volume",
        static_cast<double>(*correlation));
    Log::write(line);
    MeetingIndicator::shared().showEchoHint();
}

// The Pearson correlation of the two level curves, from -1 to 1, over their common length. Levels
// are paired by index, which relies on both channels sharing one origin. Leaving the minimum
// length aside, levels 1, 2, 3 against 2, 4, 6 give a = 4, b = 2, c = 8 and so 4 / sqrt(16) = 1:
// loudness does not matter, only the shape.
std::optional<float> MeetingCapture::envelopeCorrelation(const std::vector<float>& mic,
                                                         const std::vector<float>& system) {
    const std::size_t n = std::min(mic.size(), system.size());
    if (n < shortestComparison) {
        return std::nullopt;
    }
    float micMean = 0;
    float systemMean = 0;
    for (std::size_t i = 0; i < n; ++i) {
        micMean += mic[i];
        systemMean += system[i];
    }
    micMean /= static_cast<float>(n);
    systemMean /= static_cast<float>(n);
    float a = 0;
    float b = 0;
    float c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float m = mic[i] - micMean;
        const float s = system[i] - systemMean;
        a += m * s;
        b += m * m;
        c += s * s;
    }
    if (!(b > echoVarianceFloor) || !(c > echoVarianceFloor)) {
        return std::nullopt;
    }
    return a / (std::sqrt(b) * std::sqrt(c));
}

void MeetingCapture::countHeardApps() {
    const auto& calls = MeetingAudioSource::callAppIdentifiers();
    for (const auto& app : MeetingAudioSource::processList()) {
        if (calls.contains(app.bundleID)) {
            // Adds one for each look at which the application was playing, so the number measures
            // time heard in steps, not loudness.
            ++heardApps_[app.name];
        }
    }
}

std::optional<std::pair<std::string, int>>
MeetingCapture::mostHeardApp(const std::map<std::string, int>& heardApps) {
    std::optional<std::pair<std::string, int>> most;
    for (const auto& [app, count] : heardApps) {
        // Strictly greater, so an equal count later in the map does not displace the earlier one:
        // A with 2 and B with 2 give A. An empty map gives nothing.
        if (!most || count > most->second) {
            most = {app, count};
        }
    }
    return most;
}

} // namespace marlet
