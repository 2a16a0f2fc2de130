/*
 * Judges whether a meeting can be recorded and transcribed right now, from permissions, devices,
 * disk space, models and stored recordings. checks() builds the list, report() turns it into text,
 * and logFailingInBackground() runs the same list on a utility queue and logs what fails. The
 * Whisper probe is reached only when the Parakeet bridge cannot be used, and it blocks the calling
 * thread. It sits in shared platform state, so a function assigned through whisperAnswers() is the
 * one the next checks() call uses.
 */
#include "meetings/MeetingPreflight.hpp"

#include "ai/AIRoute.hpp"
#include "audio/AudioRoute.hpp"
#include "common/Log.hpp"
#include "meetings/MeetingAudioSource.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/capture/MeetingDiskReserve.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/transcription/MeetingEngineRoute.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "platform/audio/CaptureDevice.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SidecarLauncher.hpp"
#include "recognition/WhisperEndpoint.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace marlet::MeetingPreflight {
namespace {

// Shorter than the wait below, so a silent server normally ends the request through its own
// timeout and the cancel stays a backstop.
constexpr double preflightRequestTimeout = 2;
constexpr double preflightProbeWait = 3;
constexpr double preflightGibibyte = 1024.0 * 1024.0 * 1024.0;

// Turns the asynchronous HTTP call into a yes or no by blocking on a semaphore. A server that is
// still being raised, or is not running, gives false at once without a request.
bool probeWhisperServer() {
    auto& launcher = ServerManager::shared().launcher();
    if (launcher.isRaising() || !launcher.isRunning()) {
        return false;
    }
    platform::Http::Request request;
    request.url = localWhisperBaseURL();
    request.timeout = preflightRequestTimeout;
    // Shared with the completion handler, which may still run after this function has given up and
    // returned; references to locals would dangle then.
    auto done = std::make_shared<platform::Semaphore>(0);
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Any response counts, whatever its status.
    auto task = platform::Http::shared().send(
        std::move(request), platform::DispatchQueue::global(platform::QualityOfService::utility),
        [done, answered](std::expected<platform::Http::Response, platform::Http::Error> result) {
            *answered = result.has_value();
            // Signalled after the flag is stored, so the woken thread reads the final answer.
            done->signal();
        });
    // Both halves are needed: a transport error also signals, but leaves the flag false.
    if (done->waitFor(preflightProbeWait) && *answered) {
        return true;
    }
    task->cancel();
    return false;
}

struct PreflightState {
    std::function<bool()> whisperAnswers = probeWhisperServer;
};

Check preflightScreenCheck() {
    const bool granted = platform::Desktop::current().permissions().preflightScreenCapture();
    if (granted) {
        return {"Screen Recording permission", true, false,
                "granted - participants' names can be read from the call window"};
    }
    // Parent 1 is launchd, the usual parent of an app opened from the Finder, so the refusal is
    // taken as the app's own. An unknown parent is treated the same way; any other, such as a
    // shell, gets the terminal wording below.
    const auto parent = MeetingAudioSource::parentProcess(::getpid());
    if (!parent || *parent == 1) {
        return {"Screen Recording permission", false, false,
                "NO - no participants' names from a window snapshot; the other side's sound is a separate "
                "permission, System Audio Recording, asked by macOS at the first meeting"};
    }
    return {
        "Screen Recording permission", false, false,
        "NO by this check, but it runs from a terminal and asks the terminal for the permission. The right "
        "answer is in the app's log, line «screen=»"};
}

// No outcome here is fatal, because the audio is recorded without a model and only the text has to
// wait.
Check preflightModelCheck() {
    const auto need = MeetingModelGate::currentNeed();
    switch (need.kind) {
    case MeetingModelNeed::Kind::ready:
        return {"transcript model", true, false, "present (" + need.modelID + ")"};
    case MeetingModelNeed::Kind::fetch: {
        const std::string size = MeetingModelInstaller::downloadSizeText();
        // Asked before the advice to confirm a download, so that someone whose download is already
        // running is not told to start it.
        if (MeetingModelInstaller::shared().isBusy()) {
            return {"transcript model", false, false,
                    "downloading (" + size + ") - the text will appear once it is installed"};
        }
        return {"transcript model", false, false,
                "NO - turn on meeting recording in Settings and confirm the download (" + size +
                    "); recording still runs and is kept"};
    }
    case MeetingModelNeed::Kind::unavailable:
        break;
    }
    return {"transcript model", false, false, "this build has no whisper model in its catalogue"};
}

// The bridge is asked first, and when it can be used the probe and its wait are skipped
// altogether.
Check preflightRecognitionCheck() {
    if (MeetingEngineRoute::canUseBridge()) {
        return {
            "recognition (Parakeet bridge)", true, false,
            "weights and runtime in place - the dictation worker decodes the meeting while it is recorded"};
    }
    const auto answers = platform::Platform::current().shared<PreflightState>().whisperAnswers;
    if (answers()) {
        return {"recognition (whisper)", true, false, "answering"};
    }
    return {"recognition (whisper)", false, false,
            "silent - the recording will be kept, the transcript will come later"};
}

// The only check whose fatal flag follows its result: it is set exactly when less than 1 GiB is
// free. 5368709120 free bytes divide to 5.0, which passes as "5 GB free".
Check preflightDiskCheck() {
    const auto free = MeetingDiskReserve::hooks().freeBytes();
    // An unreadable amount counts as 0, so it fails the check instead of passing unnoticed.
    const double gigabytes = free ? static_cast<double>(*free) / preflightGibibyte : 0;
    const bool ok = gigabytes >= 1.0;
    char detail[128];
    std::snprintf(detail, sizeof detail, "%.0f GB free (half an hour of recording ≈ 0.11 GB)", gigabytes);
    return {"disk space", ok, !ok, detail};
}

Check preflightUntranscribedCheck() {
    const auto count = MeetingStore::foldersWithoutTranscript(MeetingStore::rootPath()).size();
    if (count == 0) {
        return {"recordings without a transcript", true, false, "none"};
    }
    return {"recordings without a transcript", false, false,
            std::to_string(count) + " - the conversation is on disk, the text is not"};
}

// Passes in every case, even without a key, since notes are an extra that recording does not
// depend on; the detail text alone carries the state.
Check preflightCloudNotesCheck() {
    if (!MeetingNotes::cloudAllowed()) {
        return {"cloud model notes", true, false, "off - nothing leaves the machine"};
    }
    return {"cloud model notes", true, false,
            AIRouteStore::isConfigured() ? "allowed, key present" : "allowed, BUT NO KEY"};
}

} // namespace

std::function<bool()>& whisperAnswers() {
    return platform::Platform::current().shared<PreflightState>().whisperAnswers;
}

std::vector<Check> checks() {
    const bool microphone = platform::CaptureDevice::authorizationStatus() ==
                            platform::CaptureDevice::AuthorizationStatus::authorized;
    // The route names a missing default input "no device".
    const std::string input = AudioRoute::defaultInputName();
    // Both an empty name and the placeholder must be ruled out, or the placeholder would pass as a
    // real device.
    const bool hasInput = !input.empty() && input != "no device";
    // Elements of a braced list are evaluated left to right, so the checks run in the order they
    // are listed.
    return {
        preflightScreenCheck(),
        {"microphone permission", microphone, true, microphone ? "granted" : "NO - nothing to record with"},
        {"input device", hasInput, true, hasInput ? input : "not determined"},
        preflightModelCheck(),
        preflightRecognitionCheck(),
        preflightDiskCheck(),
        preflightUntranscribedCheck(),
        preflightCloudNotesCheck(),
    };
}

// Works on a copy, so the caller's list keeps its order. An empty list reads as "all in place".
std::string report(const std::vector<Check>& checks) {
    std::vector<Check> ordered = checks;
    // Stable, so failing and passing checks each keep the order of checks() within their group.
    std::stable_partition(ordered.begin(), ordered.end(), [](const Check& check) { return !check.ok; });
    std::string text = "=== meeting recording readiness ===";
    std::size_t failing = 0;
    bool fatal = false;
    for (const auto& check : ordered) {
        // The fatal flag matters only on a failing check; the microphone check carries it even
        // when it passes.
        const char* mark = check.ok ? "✓" : (check.fatal ? "✗" : "⚠");
        text += std::string("\n") + mark + " " + check.name + ": " + check.detail;
        if (!check.ok) {
            ++failing;
            fatal = fatal || check.fatal;
        }
    }
    text += "\n\n";
    if (failing == 0) {
        return text + "all in place";
    }
    // With eight checks, two of them failing and one of those fatal, this gives "not in order: 2
    // of 8 (fatal present)".
    return text + "not in order: " + std::to_string(failing) + " of " + std::to_string(ordered.size()) +
           (fatal ? " (fatal present)" : "");
}

std::string report() {
    return report(checks());
}

void logFailingInBackground() {
    platform::DispatchQueue::global(platform::QualityOfService::utility).async([] {
        for (const auto& check : checks()) {
            if (!check.ok) {
                Log::write(std::string(check.fatal ? "⚠ MEETING" : "meeting") + ": " + check.name + " - " +
                           check.detail);
            }
        }
    });
}

} // namespace marlet::MeetingPreflight
