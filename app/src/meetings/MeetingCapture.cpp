/*
 * Runs one meeting recording from start to stop, all driven from the main thread. start() makes a
 * folder, brings up the microphone channel and then the system channel, and sets session_ once
 * nothing further can fail the start; the watchers begin after that. Audio arrives on other
 * threads and goes straight into micChannel_ or systemChannel_. stop() clears session_ first,
 * silences the sources, reads the channels' figures, closes them, and then lets the store finish
 * the folder and the live decoder follow it. Delayed blocks check alive_ or compare folders, so a
 * late one does nothing to a newer recording.
 */
#include "meetings/MeetingCapture.hpp"

#include "audio/AudioRoute.hpp"
#include "audio/DictationStorage.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/RecognitionLanguage.hpp"
#include "meetings/MeetingAudioSource.hpp"
#include "meetings/MeetingParticipants.hpp"
#include "meetings/MeetingPreflight.hpp"
#include "meetings/capture/MeetingChannel.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingDiskReserve.hpp"
#include "meetings/capture/MeetingEndOffer.hpp"
#include "meetings/capture/MeetingSpeakerTrack.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/capture/SystemAudioTap.hpp"
#include "meetings/live/MeetingLive.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/voices/VoiceSplitterInstaller.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "recognition/NativePilot.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <system_error>
#include <vector>

namespace marlet {
namespace {

MeetingCapture::Error recorderError(std::int64_t code, std::string description) {
    return {"MeetingCapture", code, std::move(description), false};
}

// Keeps the channel's own domain and code, so the caller sees where the failure arose. The false
// means that the person did not decline.
MeetingCapture::Error channelError(const MeetingChannel::Error& error) {
    return {error.domain, error.code, error.description, false};
}

// Peaks of 0.5 and 0.25 give "0.5000 0.2500"; an empty list gives an empty text.
std::string joinedPeaks(const std::vector<float>& peaks) {
    std::string text;
    for (const float peak : peaks) {
        text += (text.empty() ? "" : " ") + MeetingCapture::logLine("%.4f", peak);
    }
    return text;
}

} // namespace

// The line is built in a 512-byte buffer, so a longer one is cut at 511 characters and still ends
// properly. Arguments must match the format as in printf; a std::string has to be passed through
// c_str().
std::string MeetingCapture::logLine(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    return line;
}

MeetingCapture& MeetingCapture::shared() {
    return platform::Platform::current().shared<MeetingCapture>();
}

MeetingCapture::MeetingCapture() : MeetingCapture(Effects::live()) {}

// The header only forward-declares SystemAudioTap, so the constructor and destructor live here,
// where the type held by tap_ is complete.
MeetingCapture::MeetingCapture(Effects effects)
    : effects_(std::move(effects)), engine_(platform::AudioEngine::make()),
      tap_(std::make_unique<SystemAudioTap>()) {}

MeetingCapture::~MeetingCapture() {
    // Cleared before anything else, so that blocks still waiting on the main queue find it false
    // and leave the destroyed recorder alone. They hold the flag through their own shared pointer,
    // which outlives this object.
    alive_->store(false);
    teardownEngine();
    tap_->stop();
}

std::filesystem::path MeetingCapture::meetingsRootPath() {
    return MeetingStore::rootPath();
}

// Leaves a fresh, idle engine behind, so engine_ is never null after a stop or a failed start.
// Voice processing was switched on in the old engine object, so the next start decides it anew.
void MeetingCapture::teardownEngine() {
    engine_->removeTap(0);
    engine_->stop();
    engine_->reset();
    engine_ = platform::AudioEngine::make();
}

// The folder is captured by value because the callback may run after its recording has ended;
// stopForDisk() uses it to recognise such a late call.
std::function<void()> MeetingCapture::writeRefused(const std::filesystem::path& folder) {
    return [folder] { stopForDiskLater(folder, DiskStop::refused); };
}

void MeetingCapture::installMicrophoneTap(const platform::AudioFormat& format) {
    // A bus takes one tap at a time, so a previous one has to go before the new one is installed.
    // The tap's block holds a bare `this`; teardownEngine() removes the tap before the recorder
    // goes away.
    engine_->removeTap(0);
    engine_->installTap(0, tapBufferFrames, format,
                        [this](const platform::PCMBuffer& buffer, platform::AudioTime when) {
                            feedMicrophone(buffer, when);
                        });
    engine_->prepare();
}

// Undoes a start that failed before session_ was set. The engine goes first so that no buffer is
// on its way to the channel being stopped, and the folder goes last, once the channel is done with
// its file. A failed removal is ignored, since the caller already has the error to report.
void MeetingCapture::cleanupFailedStart(const std::filesystem::path& folder) {
    teardownEngine();
    if (micChannel_) {
        micChannel_->stop();
        micChannel_.reset();
    }
    (void)platform::Files::removeAll(folder);
}

std::expected<MeetingCapture::Session, MeetingCapture::Error> MeetingCapture::start() {
    // A second start during a recording is not an error: it returns the running session and
    // creates nothing.
    if (session_) {
        return *session_;
    }
    // Asked before any folder or device is touched, so a refusal leaves nothing to clean up. The
    // true in the error lets the caller tell a refusal from a failure.
    if (!MeetingConsent::confirm()) {
        return std::unexpected(
            Error{"MeetingStartDeclined", 0, "recording cancelled on the warning screen", true});
    }
    if (effects_.yieldMicrophoneTest) {
        effects_.yieldMicrophoneTest();
    }
    const platform::Date started = platform::Clock::active().now();
    MeetingStore::Folder folder;
    try {
        // The folder is created with the name of the application playing now, if there is one;
        // stop() offers the store the most heard one instead.
        folder = MeetingStore::create(started, MeetingAudioSource::callAppName());
    } catch (const std::filesystem::filesystem_error& error) {
        return std::unexpected(Error{"NSCocoaErrorDomain", error.code().value(), error.what(), false});
    }
    heardApps_.clear();
    const auto micURL = folder.micURL();
    const auto systemURL = folder.systemURL();

    // Off unless the setting is there and true. It comes before the format is read, so the channel
    // is created for the format that the engine gives with this choice in effect. A failure to
    // switch it on is logged and the recording goes on.
    if (platform::Defaults::standard().boolValue(echoCancelKey).value_or(false)) {
        if (auto enabled = engine_->setVoiceProcessingEnabled(true)) {
            Log::write("meeting: macOS echo cancellation on");
        } else {
            Log::write("⚠ meeting: echo cancellation unavailable (" + enabled.error().description() +
                       ") - recording as is; with speakers the other side's speech lands in both channels");
        }
    }
    const platform::AudioFormat format = engine_->outputFormat(0);
    // Written as a negation so that a rate that is not a number is refused along with zero.
    if (!(format.sampleRate > 0) || format.channelCount == 0) {
        cleanupFailedStart(folder.url);
        return std::unexpected(
            recorderError(3, "microphone gave no format (" + AudioRoute::defaultInputName() + ")"));
    }
    auto channel = MeetingChannel::create("microphone", micURL, format);
    if (!channel) {
        cleanupFailedStart(folder.url);
        return std::unexpected(channelError(channel.error()));
    }
    micChannel_ = *channel;
    micChannel_->setOnWriteFailure(writeRefused(folder.url));
    micChannel_->setOnGap([](std::int64_t filled, std::int64_t fileFrames) {
        // The channel's file runs at 16000 frames a second, so 8000 filled frames are logged as
        // 0.50 s.
        Log::write(
            logLine("meeting/mic: %.2f s of silence written for the gap (%lld frames), the file is at %.1f s",
                    static_cast<double>(filled) / 16000, static_cast<long long>(filled),
                    static_cast<double>(fileFrames) / 16000));
    });
    micChannel_->startTimer();

    double micStart = 0;
    // installTap() reports a refused format by throwing, unlike engine_->start() below, which
    // returns its error. Both ways end in the same cleanup.
    try {
        installMicrophoneTap(format);
    } catch (const platform::ObjectException& exception) {
        cleanupFailedStart(folder.url);
        return std::unexpected(Error{exception.name(), 0, exception.reason(), false});
    }
    // Taken just before the engine starts; it stands in as the zero point of the system file when
    // the microphone channel has no origin of its own yet.
    micStart = platform::Clock::active().uptime();
    if (auto started = engine_->start(); !started) {
        cleanupFailedStart(folder.url);
        return std::unexpected(
            Error{started.error().domain, started.error().code, started.error().description(), false});
    }
    Log::write("meeting/microphone: " + std::to_string(static_cast<int>(format.sampleRate)) + " Hz, " +
               std::to_string(format.channelCount) + " ch., device " + AudioRoute::defaultInputName());
    MeetingEndOffer::shared().begin(started, static_cast<int>(engine_->inputFormat(0).channelCount));

    // Needs micChannel_ to exist, because the system channel takes its origin from it. It returns
    // nothing: on failure systemChannel_ stays empty and the session below becomes microphone
    // only.
    startSystemChannel(systemURL, folder.url, micStart);

    Session session{.started = started,
                    .micURL = micURL,
                    .systemURL = systemChannel_ ? std::optional(systemURL) : std::nullopt,
                    .seconds = 0,
                    .micPeak = 0,
                    .systemPeak = 0,
                    .engine = std::nullopt,
                    .language = RecognitionLanguage::selected(),
                    .collectedDuringCall = false};
    const auto route = MeetingEngineRoute::canUseBridge() ? MeetingEngineRoute::Destination::bridge
                                                          : MeetingEngineRoute::Destination::whisper;
    // The session keeps an engine only if that engine is available now. Otherwise the field stays
    // empty, while the live decoder below is still asked for by the same route.
    if (MeetingEngineRoute::isAvailable(route)) {
        session.engine = route;
    }
    const bool bridge = route == MeetingEngineRoute::Destination::bridge;
    if (auto live = MeetingLive::make(bridge, session.micURL, session.systemURL, session.language)) {
        // The feed gets its way to hand over a reader before live->start(), so decoding does not
        // begin without it. While the bridge decodes the meeting, NativePilot is held; stop()
        // releases it.
        MeetingLiveFeed::shared().begin(
            [live](MeetingLiveFeed::Delivery delivery) { live->setReader(delivery); }, folder.url.filename(),
            started);
        if (bridge) {
            NativePilot::shared().setHeldForMeeting(true);
        }
        live->start();
        live_ = live;
        session.collectedDuringCall = true;
    }
    // From here on stop() has something to stop. Every failure return lies above, so a failed
    // start leaves session_ empty and another may be tried.
    session_ = session;
    recording_ = true;
    Log::write(
        std::string("meeting engine: ") + (bridge ? "bridge (Parakeet)" : "whisper") + ", " +
        (session.engine ? "fixed for this recording" : "not fixed (it has nothing to decode with yet)") +
        "; speech language " + session.language.value_or("auto") + "; " +
        (live_ ? "decoded during the call" : "decoded after the call"));
    // The metadata is written after the system channel was tried and the engine chosen, so it
    // records what this recording really got and not what was hoped for.
    MeetingStore::updateMeta(folder, [&](MeetingStore::Meta& meta) {
        meta.micOnly = session.isMicOnly();
        meta.engine = session.engine
                          ? std::optional(std::string(MeetingEngineRoute::rawValue(*session.engine)))
                          : std::nullopt;
        meta.language = session.language;
    });
    Log::write("=== meeting recording start === folder «" + folder.name() + "», " +
               (session.isMicOnly() ? "MICROPHONE ONLY" : "two channels"));
    MeetingPreflight::logFailingInBackground();
    startSilenceWatchdog();
    startStallWatch();
    startEchoCheck();
    for (const double delay : MeetingParticipants::snapshotDelays) {
        // The block may fire after the recorder is gone, so alive_ is checked before any member is
        // read.
        platform::DispatchQueue::main().asyncAfter(delay, [this, alive = alive_, folder = session.folder()] {
            // Only the recording that asked: a later one keeps its own names.
            if (alive->load() && session_ && session_->folder() == folder) {
                MeetingParticipants::collect(MeetingStore::Folder{folder});
            }
        });
    }
    // Voice separation works on the system channel, so without one there is nothing to install it
    // for. The work is queued so that start() returns first.
    if (!session.isMicOnly()) {
        platform::DispatchQueue::main().async([] {
            VoiceSplitterInstaller::shared()->install(
                "a meeting started", VoiceSplitterArtifact::pinned(), VoiceSplitter::supportDirectory(),
                VoiceSplitterManifest::files(), std::nullopt, VoiceSplitter::isSupportedSystem(),
                platform::Defaults::standard(), {});
        });
    }
    MeetingSpeakerTrack::start(folder);
    return session;
}

// Brings up the tap and its channel, or falls back to the microphone alone. Each step that fails
// leaves a text in `failure`, and the block at the end undoes whatever had come up.
void MeetingCapture::startSystemChannel(const std::filesystem::path& url, const std::filesystem::path& folder,
                                        double micStart) {
    auto handler = [this, alive = alive_](const float* samples, std::uint32_t count, double hostTime) {
        const auto& format = tap_->format();
        // The tap starts before its channel exists, because the channel needs the tap's format.
        // Buffers that arrive in between are dropped here.
        if (!alive->load() || !systemChannel_ || !format || format->channelCount == 0) {
            return;
        }
        // The tap counts samples over all channels, while the channel wants frames: 1024 stereo
        // samples are 512 frames.
        systemChannel_->feed(samples, count / format->channelCount, *format, hostTime);
    };
    std::optional<std::string> failure;
    if (auto started = tap_->start(handler); !started) {
        failure = started.error().description;
    } else if (!tap_->format()) {
        failure = recorderError(2, "tap came up without a format").description;
    } else {
        const double tapStart = platform::Clock::active().uptime();
        auto channel = MeetingChannel::create("system", url, *tap_->format());
        if (!channel) {
            failure = channel.error().description;
        } else {
            (*channel)->setOnWriteFailure(writeRefused(folder));
            (*channel)->setOriginIfUnset(micChannel_->originHost().value_or(micStart));
            // Published only after the origin is set, since from this line the handler can feed
            // the channel. The shared origin keeps both files on one timeline: if the microphone
            // began at 100.0 s and the first system sound comes at 100.8 s, the system file opens
            // with 0.8 s of silence.
            systemChannel_ = *channel;
            systemChannel_->startTimer();
            Log::write(logLine("meeting/system: the tap came up %.2f s after the microphone; the system "
                               "file holds silence for that time",
                               tapStart - micStart));
        }
    }
    if (failure) {
        tap_->stop();
        systemChannel_.reset();
        Log::write(
            "⚠ MEETING runs in MICROPHONE ONLY fallback: the system audio tap did not come up (" + *failure +
            "). The other side is recorded only if sound goes through the speakers; with headphones they "
            "will not be in the recording. No voice separation either.");
    }
}

// Turns one engine buffer into interleaved samples with a start time and passes them to the
// channel. It runs on the tap's thread, so logging is sent to the main queue.
void MeetingCapture::feedMicrophone(const platform::PCMBuffer& buffer, const platform::AudioTime& when) {
    const std::uint32_t frames = buffer.frameLength();
    const float* first = buffer.floatChannelData(0);
    const auto& channel = micChannel_;
    if (frames == 0 || !first || !channel) {
        return;
    }
    const auto& format = buffer.format();
    // Without a valid host time the start of the buffer is reckoned back from now by its length:
    // 4096 frames at 48000 Hz lie about 0.085 s back. The lower bound of 1 keeps a zero rate from
    // dividing by zero.
    const double host = when.hostTimeValid
                            ? when.hostSeconds
                            : platform::Clock::active().uptime() - frames / std::max(format.sampleRate, 1.0);
    const float* samples = first;
    if (!format.interleaved && format.channelCount > 1) {
        // Kept per thread so that its memory is reused from buffer to buffer. Separate channels
        // are woven frame by frame: with two channels, frame 3 of channel 1 lands at index 3 * 2 +
        // 1 = 7. Mono or already interleaved input skips the copy.
        thread_local std::vector<float> interleaved;
        interleaved.resize(std::size_t{frames} * format.channelCount);
        for (std::uint32_t c = 0; c < format.channelCount; ++c) {
            const float* channelSamples = buffer.floatChannelData(c);
            for (std::uint32_t f = 0; f < frames; ++f) {
                interleaved[std::size_t{f} * format.channelCount + c] = channelSamples[f];
            }
        }
        samples = interleaved.data();
    }
    const auto fed = channel->feed(samples, frames, format, host);
    if (fed != MeetingChannel::Fed::kept) {
        // The format is captured by value, as the buffer will be gone when the main queue gets to
        // it.
        platform::DispatchQueue::main().async([alive = alive_, format, fed] {
            if (alive->load()) {
                tellTapFormat(format, fed == MeetingChannel::Fed::startedSource);
            }
        });
    }
}

std::optional<MeetingCapture::Session> MeetingCapture::stop() {
    if (!session_) {
        return std::nullopt;
    }
    Session session = *session_;
    // Cleared before the teardown, so a repeated stop() returns nothing and watchers that still
    // fire see no recording. The local copy carries the session from here.
    session_.reset();
    recording_ = false;
    // Taken before the teardown, so the time spent closing files does not count as missing audio
    // below.
    const double wall = platform::Clock::active().now() - session.started;

    stopStallWatch();
    MeetingEndOffer::shared().end();
    MeetingSpeakerTrack::stop();
    if (silenceWatchdog_) {
        silenceWatchdog_->cancel();
        silenceWatchdog_.reset();
    }
    if (echoTimer_) {
        echoTimer_->invalidate();
        echoTimer_.reset();
    }
    // Both sources are silenced before the channels are read and closed. The figures are copied
    // out now because the channels are released further down, while the report is written at the
    // end.
    teardownEngine();
    tap_->stop();
    session.micPeak = micChannel_ ? micChannel_->writer().maxPeak() : 0;
    session.systemPeak = systemChannel_ ? systemChannel_->writer().maxPeak() : 0;
    const double micRaw = micChannel_ ? micChannel_->rawPeak() : 0;
    const double systemRaw = systemChannel_ ? systemChannel_->rawPeak() : 0;
    const double micClipped = micChannel_ ? micChannel_->writer().clippedFraction() : 0;
    const double systemClipped = systemChannel_ ? systemChannel_->writer().clippedFraction() : 0;
    const bool micEmpty = !micChannel_ || !(micChannel_->writer().maxPeak() > 0);
    // A missing system channel does not count as empty; that case is reported as microphone only.
    // A missing microphone channel does count as empty.
    const bool systemEmpty = systemChannel_ && !(systemChannel_->writer().maxPeak() > 0);
    const bool hadSystem = systemChannel_ != nullptr;

    const double micSeconds = micChannel_ ? micChannel_->stop() : 0;
    const auto records = micChannel_ ? micChannel_->closed() : std::vector<MeetingChannel::Part>{};
    const auto padded = micChannel_ ? micChannel_->paddedFrames() : 0;
    const auto mismatched = micChannel_ ? micChannel_->mismatched() : 0;
    const double systemSeconds = systemChannel_ ? systemChannel_->stop() : 0;
    micChannel_.reset();
    systemChannel_.reset();
    if (live_) {
        // Told only after both channels have stopped, when no more audio will come.
        live_->finishAudio();
    }
    // The longer file gives the length: 61.2 s of microphone and 60.8 s of system sound make 61.2
    // s.
    session.seconds = std::max(micSeconds, systemSeconds);

    // One last count. The periodic one first runs after 15 s, so for a shorter recording this is
    // the only one.
    countHeardApps();
    const auto mostHeard = mostHeardApp(heardApps_);
    const auto finished = MeetingStore::finish(
        session.folder().empty() ? MeetingStore::Folder{} : MeetingStore::Folder{session.folder()},
        mostHeard ? std::optional(mostHeard->first) : std::nullopt);
    // The finished folder may have another path than the one recorded into, so the file paths are
    // taken from it again. systemURL is replaced only if it was set, which keeps a microphone-only
    // session what it is.
    session.micURL = finished.micURL();
    if (session.systemURL) {
        session.systemURL = finished.systemURL();
    }
    if (live_) {
        // The decoder must learn the new paths before it is handed over, or it would go on with
        // the old ones.
        live_->retarget(session.micURL, session.systemURL);
        MeetingLive::hand(live_, finished.url);
        MeetingLiveFeed::shared().stopped(finished.url.filename());
        NativePilot::shared().setHeldForMeeting(false);
        live_.reset();
    }
    MeetingStore::updateMeta(finished, [&](MeetingStore::Meta& meta) {
        meta.seconds = session.seconds;
        meta.micOnly = session.isMicOnly();
    });
    heardApps_.clear();

    if (hadSystem) {
        Log::write(
            logLine("=== meeting recording stop === microphone %.1f s (peak %.4f, raw %.4f), system %.1f "
                    "s (peak %.4f, raw %.4f), wall %.1f s",
                    micSeconds, session.micPeak, micRaw, systemSeconds, session.systemPeak, systemRaw, wall));
    } else {
        Log::write(
            logLine("=== meeting recording stop (microphone only) === %.1f s (peak %.4f, raw %.4f), wall "
                    "%.1f s",
                    micSeconds, session.micPeak, micRaw, wall));
    }
    // Compares the clock with the length of a file. Over 600.0 s, a file of 597.5 s is reported as
    // 2.5 s short; one of 598.5 s stays under the 2 s limit and is not mentioned.
    const auto missing = [&](const char* name, double seconds) {
        if (wall - seconds >= 2) {
            Log::write(logLine("⚠ meeting/%s: %.1f s of the recording are not in the file - %.1f s of audio "
                               "over %.1f s on the clock",
                               name, wall - seconds, seconds, wall));
        }
    };
    missing("mic", micSeconds);
    if (hadSystem) {
        missing("system", systemSeconds);
    }
    // A microphone that ran in one piece, with no padding and no dropped frames, gets no report of
    // its runs.
    if (records.size() > 1 || padded > 0 || mismatched > 0) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto& r = records[i];
            // The temporary strings behind c_str() live until the end of this whole statement,
            // which is long enough for logLine() to copy them. Frames 160000 to 480000 print as
            // 10.0-30.0 s.
            Log::write(logLine("meeting/mic: run %d of %d: %.1f-%.1f s, input %d Hz %d ch%s, raw peak "
                               "per channel %s, written peak "
                               "%.4f, floor %s, gain +%.1f dB%s",
                               static_cast<int>(i + 1), static_cast<int>(records.size()),
                               static_cast<double>(r.startFrame) / 16000,
                               static_cast<double>(r.endFrame) / 16000, r.rate, static_cast<int>(r.channels),
                               r.mixed ? " (mean of all)" : "", joinedPeaks(r.rawPeaks).c_str(),
                               r.writtenPeak, r.floorDB ? logLine("%.1f dB", *r.floorDB).c_str() : "none",
                               r.gainDB, r.gainLimited ? " (held down by a peak)" : ""));
        }
        Log::write(
            logLine("meeting/mic: %d runs of input, %.2f s of silence written between them (%lld frames), "
                    "%lld frames dropped as cut for another format",
                    static_cast<int>(records.size()), static_cast<double>(padded) / 16000,
                    static_cast<long long>(padded), static_cast<long long>(mismatched)));
    }
    // The fraction is of 1, so the limit is half a percent: 0.006 is logged as 0.60%.
    if (micClipped >= 0.005) {
        Log::write(
            logLine("⚠ MEETING: microphone overloaded, %.2f%% of samples clipped (raw peak %.3f, input "
                    "volume %.0f%%). Cannot be unclipped - clipped before us; next time headphones or "
                    "quieter speakers",
                    micClipped * 100, micRaw, MeetingChannel::inputVolumePercent()));
    }
    if (systemClipped >= 0.005) {
        Log::write(logLine("⚠ MEETING: system channel overloaded, %.2f%% clipped (raw peak %.3f)",
                           systemClipped * 100, systemRaw));
    }
    if (micEmpty) {
        Log::write("⚠ MEETING: microphone channel empty (device " + AudioRoute::defaultInputName() +
                   ") - no owner speech in the recording");
    }
    if (systemEmpty) {
        Log::write(std::string("⚠ MEETING: system channel empty - the other side is not in the recording") +
                   (platform::Desktop::current().permissions().preflightScreenCapture()
                        ? ""
                        : ", Screen Recording permission not granted"));
    }
    return session;
}

void MeetingCapture::stopForDiskLater(const std::filesystem::path& folder, DiskStop reason) {
    platform::DispatchQueue::main().async([folder, reason] { stopForDisk(folder, reason); });
}

void MeetingCapture::stopForDisk(const std::filesystem::path& folder, DiskStop reason) {
    // Paths are compared in normal form, so "a/./b" equals "a/b", without touching the disk. With
    // no recording running the request is dropped.
    const auto current = MeetingDiskReserve::hooks().currentFolder();
    // A request of a recording that has already ended is not for the one running now.
    if (!current || current->lexically_normal() != folder.lexically_normal()) {
        return;
    }
    Log::write(std::string("meeting: stopped for the disk (") +
               (reason == DiskStop::reserve ? "reserve crossed" : "write refused") + ")");
    // Goes through the start route and not through stop() on the recorder itself, and comes before
    // the notice, which tells the person that the recording has already stopped.
    MeetingStartRoute::stopRecording();
    DictationStorage::presentLowDiskNotice(
        TableText{"meeting.storage.stopped",
                  "Место на диске кончается, я остановила запись встречи. Записанное сохранено."},
        std::nullopt, DictationStorage::noticeRetries);
}

// Does nothing without a running recording, since the mark belongs in that recording's metadata.
void MeetingCapture::noteAnnounced() {
    if (!session_) {
        return;
    }
    MeetingStore::updateMeta(MeetingStore::Folder{session_->folder()},
                             [](MeetingStore::Meta& meta) { meta.announced = true; });
    Log::write("meeting: owner told the participants about the recording");
}

} // namespace marlet
