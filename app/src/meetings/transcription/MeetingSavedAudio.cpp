/*
 * Turns one saved channel into a single word list by cutting it into slots, recognising each slot
 * in turn and stitching the results. The slots follow speech when the channel is mostly quiet and
 * fixed overlapping windows otherwise. One engine is chosen for the whole channel: the bridge path
 * gives up at its first failed window, while the Whisper path carries on and counts gaps. Both
 * paths block the calling thread on asynchronous answers, and both must add exactly one entry to
 * the window list per slot, since stitching pairs the two.
 */
#include "meetings/transcription/MeetingSavedAudio.hpp"

#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "dictation/RecognitionTransport.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/transcription/MeetingReadPCM.hpp"
#include "meetings/transcription/MeetingWhisperForm.hpp"
#include "meetings/windows/MeetingSpeech.hpp"
#include "meetings/windows/MeetingWindow.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/WhisperEndpoint.hpp"

#include <mutex>

namespace marlet::MeetingTranscriber {
namespace {

constexpr double workerStartAllowance = 30.0;

std::string wholeSeconds(double seconds) {
    return formatString("%.0f", {seconds});
}

void enqueueOnWorker(const std::string& path, std::int64_t offset, std::int64_t bytes,
                     const std::string& sha256, std::function<void()> sent, MeetingLive::Done done) {
    NativePilot::shared().enqueueStretch(path, offset, bytes, sha256, std::move(sent), std::move(done));
}

// Shared between the waiting caller and the answer callback, and held by shared pointers so that
// an answer arriving after the caller has given up still has somewhere valid to land. The mutex
// guards the outcome; the semaphore wakes a waiter off the main thread.
struct WorkerAnswerBox {
    std::mutex mutex;
    std::optional<NativePilotStretchOutcome> outcome;
    platform::Semaphore filled;
};

// The slots of a channel: by speech when it is mostly quiet (and then the server's silence filter
// too), else overlapping windows over its whole length.
std::vector<MeetingWindow::Slot> savedAudioSlots(const std::filesystem::path& file, std::string_view name,
                                                 double duration, bool& vad) {
    const auto levels = MeetingSpeech::levels(file);
    const double share = MeetingSpeech::speechShare(levels, MeetingSpeech::thresholdDB);
    // Empty levels go to the fixed windows, so a channel that could not be measured is still
    // recognised instead of being taken for silence.
    if (!levels.empty() && share < MeetingSpeech::denseShare) {
        const auto regions = MeetingSpeech::regions(levels, MeetingSpeech::thresholdDB,
                                                    MeetingSpeech::quietSeconds, MeetingSpeech::padSeconds);
        Log::write(formatString("meeting/%@: speech %.0f%% of the time, %d pieces - cutting by speech",
                                {std::string(name), share * 100, static_cast<std::int64_t>(regions.size())}));
        vad = true;
        return MeetingWindow::slots(regions, MeetingWindow::maximumSeconds, MeetingWindow::stepSeconds);
    }
    vad = false;
    std::vector<MeetingWindow::Slot> slots;
    for (const auto& [start, end] :
         MeetingWindow::fixed(duration, MeetingWindow::maximumSeconds, MeetingWindow::stepSeconds)) {
        // The flag is false for the first slot and true for every later one, because the list is
        // still empty when the first is added.
        slots.push_back({start, end, !slots.empty()});
    }
    return slots;
}

std::string windowName(std::string_view name, std::size_t i, std::size_t n) {
    return "meeting/" + std::string(name) + ": window " + std::to_string(i + 1) + "/" + std::to_string(n);
}

std::string slotSpan(const MeetingWindow::Slot& slot) {
    return " (" + wholeSeconds(slot.start) + "-" + wholeSeconds(slot.end) + " s)";
}

MeetingStitch stitched(const std::vector<std::vector<MeetingWord>>& windows,
                       const std::vector<MeetingWindow::Slot>& slots, const std::string& prefix) {
    auto result = MeetingStitch::stitch(windows, slots);
    Log::write(prefix + std::to_string(slots.size()) + " windows, " + std::to_string(result.words.size()) +
               " words, unreliable seams " + std::to_string(result.unreliableSeams()));
    return result;
}

MeetingStitch channelFailed() {
    MeetingStitch failed;
    failed.recognitionFailed = true;
    return failed;
}

} // namespace

// With a job limit of 40 s, for example, this gives 2 * 40 + 30 = 110 s.
double workerWindowLimit(std::int64_t bytes) {
    return 2 * NativePilot::stretchWaitSeconds(bytes) + workerStartAllowance;
}

std::optional<std::string> sendWindow(const std::string& wav, bool vad,
                                      const std::optional<std::string>& language, bool retry) {
    const std::string boundary = WhisperRequest::boundary(boundaryPrefix);
    platform::Http::Request request;
    request.method = "POST";
    request.url = localWhisperInferenceURL();
    request.timeout = windowRequestTimeout;
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
    request.body = WhisperRequest::multipartBody(boundary, windowFileName, wav, formFields(vad, language));
    // The callback fills the shared result before it signals, so once the wait below returns the
    // answer can be read without a lock.
    auto answer = std::make_shared<RecognitionTransport::Result>();
    auto done = std::make_shared<platform::Semaphore>(0);
    RecognitionTransport::send(
        std::move(request), RecognitionTransport::Priority::background, {}, {},
        [answer, done](RecognitionTransport::Result result) {
            if (result.waitMilliseconds > 0) {
                Log::write("Meeting ASR queue: " + std::to_string(result.waitMilliseconds) + " ms");
            }
            *answer = std::move(result);
            done->signal();
        });
    done->wait();
    // Another attempt is made only when there is no body and the error says the server is gone;
    // other failures return none at once. Passing true for the retry flag ends the recursion after
    // the second attempt.
    if (!retry && !answer->body && isServerGoneError(answer->error)) {
        Log::write("meeting: sidecar did not answer on a window - raising it and retrying");
        ServerManager::shared().ensureRunning();
        ServerManager::shared().waitUntilAnswering(sidecarRaiseSeconds);
        return sendWindow(wav, vad, language, true);
    }
    return answer->body;
}

NativePilotStretchOutcome decodeOnWorker(const std::string& path, std::int64_t offset, std::string_view pcm,
                                         const MeetingLive::Decode& decode) {
    const auto bytes = static_cast<std::int64_t>(pcm.size()) / 2 * 2;
    const std::string digest = platform::Crypto::sha256Hex(pcm);
    // An absolute uptime taken before the job is queued, so time spent waiting for the main queue
    // counts against the limit as well.
    const double deadline = platform::Clock::active().uptime() + workerWindowLimit(bytes);
    auto box = std::make_shared<WorkerAnswerBox>();
    auto ask = [box, decode, path, offset, bytes, digest] {
        auto fill = [box](NativePilotStretchOutcome outcome) {
            {
                std::lock_guard guard(box->mutex);
                // The first outcome wins. This also covers the timeout below, which fills the box
                // itself.
                if (box->outcome) {
                    return;
                }
                box->outcome = std::move(outcome);
            }
            // Signalled after the lock is released, so the woken thread does not run straight into
            // a held mutex.
            box->filled.signal();
        };
        (decode ? decode : enqueueOnWorker)(path, offset, bytes, digest, {}, std::move(fill));
    };
    // The job is handed over on the main thread in both branches. When the caller is already
    // there, blocking on the semaphore would stop the main loop from delivering its work, so the
    // loop is run until the box is filled or the deadline passes. Other threads post the request
    // and can simply sleep.
    if (platform::Thread::isMainThread()) {
        ask();
        platform::RunLoop::main().runMode(platform::RunLoopMode::defaultMode, deadline, [box] {
            std::lock_guard guard(box->mutex);
            return box->outcome.has_value();
        });
    } else {
        platform::DispatchQueue::main().async(ask);
        box->filled.waitUntil(deadline);
    }
    std::lock_guard guard(box->mutex);
    if (!box->outcome) {
        // A late answer finds the box taken and is dropped.
        box->outcome = NativePilotStretchOutcome::failed("no-answer");
    }
    return *box->outcome;
}

MeetingStitch decodeSavedAudio(const std::filesystem::path& file, std::string_view name,
                               std::optional<MeetingEngineRoute::Destination> engine,
                               const std::optional<std::string>& language,
                               const MeetingLive::Decode& decode) {
    const double duration = wavSeconds(file);
    // A channel with no measurable length yields an empty result, not a failed one, so it does not
    // postpone the transcript.
    if (duration <= 0) {
        return MeetingStitch::empty();
    }
    bool vad = false;
    const auto slots = savedAudioSlots(file, name, duration, vad);
    if (slots.empty()) {
        Log::write("meeting/" + std::string(name) + ": no speech found at all");
        return MeetingStitch::empty();
    }
    // An explicit engine is followed without checking that it can run here; availability is
    // consulted only when none was given.
    const bool bridge =
        engine ? *engine == MeetingEngineRoute::Destination::bridge : MeetingEngineRoute::canUseBridge();
    const std::size_t n = slots.size();
    std::vector<std::vector<MeetingWord>> windows;
    if (bridge) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto& slot = slots[i];
            const auto pcm = readPCM(file, slot.start, slot.end);
            std::vector<MeetingWord> words;
            if (!pcm) {
                Log::write("⚠ " + windowName(name, i, n) + slotSpan(slot) + " not read");
                // The empty entry keeps windows and slots aligned by index. An unreadable span is
                // skipped on this path without failing the channel.
                windows.push_back({});
                continue;
            }
            const auto outcome = decodeOnWorker(file.string(), pcm->offset, pcm->bytes, decode);
            if (const auto* failed = std::get_if<NativePilotStretchOutcome::Failed>(&outcome.value)) {
                Log::write("⚠ " + windowName(name, i, n) + " not recognized on the bridge (" +
                           failed->reason + ") - transcript postponed, the recording is in place");
                // Words already decoded from earlier windows are discarded, so the caller sees a
                // wholly failed channel and not a transcript that stops midway.
                return channelFailed();
            }
            for (const auto& word : std::get<NativePilotStretchOutcome::Decoded>(outcome.value).words) {
                // Word positions are sample counts within the window at 16 kHz. In a slot starting
                // at 55 s, a word at sample 24000 starts at 55 + 1.5 = 56.5 s of the channel.
                words.push_back({word.text, slot.start + static_cast<double>(word.start) / 16000,
                                 slot.start + static_cast<double>(word.end) / 16000, -1});
            }
            windows.push_back(std::move(words));
        }
        return stitched(windows, slots, "meeting/" + std::string(name) + ": bridge, ");
    }
    int failed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& slot = slots[i];
        const auto pcm = readPCM(file, slot.start, slot.end);
        const auto answer = pcm ? sendWindow(wavData(pcm->bytes), vad, language, false) : std::nullopt;
        // Covers both a span that could not be read and a request that brought no body; either
        // becomes one hole with an empty entry in its place.
        if (!answer) {
            Log::write("⚠ " + windowName(name, i, n) + slotSpan(slot) + " not recognized");
            ++failed;
            windows.push_back({});
            continue;
        }
        windows.push_back(MeetingStitch::wordsFromAnswer(*answer, slot.start));
    }
    // The channel fails only when every window did. With 2 of 5 windows lost, the other three are
    // stitched and the result reports 2 holes.
    if (failed == static_cast<int>(n)) {
        Log::write("⚠ meeting/" + std::string(name) + ": none of " + std::to_string(n) +
                   " windows recognized - transcript postponed, the recording is in place");
        return channelFailed();
    }
    auto result = stitched(windows, slots, "meeting/" + std::string(name) + ": ");
    result.holes = failed;
    return result;
}

} // namespace marlet::MeetingTranscriber
