#pragma once

// A dictation replayed through the app's own services: a real recognition worker follows and
// finishes the capture, the in-process recogniser runs on the stand-in sherpa-onnx library, and the
// Whisper server hears tone speech through the whisper-server stand-in's recogniser. The worker and
// the server answer in real time and are awaited with a generous bound that says nothing about
// speed; the pipeline's own timers run on the manual clock. The test plays only the recorder, the
// sidecar's process and the app's bar.

#include "delivery/tests/DeliveryTest.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationPipeline.hpp"
#include "dictation/DictationPipelineServices.hpp"
#include "dictation/RecordingHold.hpp"
#include "dictation/SileroVAD.hpp"
#include "dictation/tests/DictationPipelineRequest.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/SherpaEngine.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"
#include "standins/whisper-server/src/Recognizer.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneTranscript.hpp"
#include "tone/ToneWave.hpp"

#include <atomic>
#include <cmath>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet::testing {

// Capture files made at test time.
namespace ReplayAudio {

inline constexpr int rate = 16000;

inline std::string wav(const std::vector<float>& samples) {
    const std::string pcm = tone::ToneWave::pcm16(samples);
    return tone::ToneWave::header(static_cast<std::uint32_t>(pcm.size())) + pcm;
}

// Tone speech of `text` whose character frames peak at `level`, with silence after it up to `seconds`.
inline std::vector<float> speech(std::string_view text, double level = 0.5, double seconds = 0) {
    tone::ToneSpeech::Options options;
    options.level = level;
    auto samples = tone::ToneSpeech::encode(text, options).value();
    samples.resize(std::max(samples.size(), static_cast<std::size_t>(seconds * rate)));
    return samples;
}

// A 440 Hz hum of `seconds` whose largest sample is `peak` (0: the zeros of a dead microphone).
inline std::vector<float> hum(double peak, double seconds = 2) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(peak * std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate));
    }
    return samples;
}

} // namespace ReplayAudio

class DictationPipelineReplayTest : public DeliveryTest {
protected:
    using Visual = DictationVisualCompletion;
    using Services = DictationPipelineServices;

    DictationPipelineReplayTest() {
        namespace fs = std::filesystem;
        installNativePilot(bundle.path());
        installWorkerHelper(bundle.path(), MARLET_WORKER_PATH);
        fs::create_symlink(SHERPA_LIBRARY, bundle.path() / "Contents/Frameworks" / SherpaEngine::libraryName);
        const auto parakeet = home() / ".whisper-models" / modelOf(ASREngine::sherpa)->filename;
        fs::create_directories(parakeet);
        EXPECT_TRUE(standins::sherpa::ToneParakeetFolder::write(parakeet.string()));
        fs::create_directories(bundle.resources());
        fs::create_symlink(fs::path(MARLET_SOURCE_DIR) / "app/resources" / whisperVADModelFileName,
                           bundle.resources() / whisperVADModelFileName);
        whisper.handle("POST", "/inference",
                       [](const LoopbackServer::Request& request) { return heard(request); });
        wireServices();
    }
    static std::optional<ModelChoice> modelOf(ASREngine engine) {
        for (const auto& model : ModelChoice::all()) {
            if (model.engine == engine) {
                return model;
            }
        }
        return std::nullopt;
    }

    // What the whisper-server stand-in answers for the form's audio, in verbose JSON.
    static LoopbackServer::Reply heard(const LoopbackServer::Request& request) {
        std::string audio;
        std::optional<std::string> language;
        for (const auto& part : request.parts) {
            if (part.name == "file") {
                audio = part.content;
            } else if (part.name == "language") {
                language = part.content;
            }
        }
        const auto read = tone::ToneWave::read(audio);
        if (!read) {
            return LoopbackServer::Reply(400, read.error());
        }
        const auto transcript = tone::ToneTranscript::read(read->samples, read->sampleRate);
        const standins::whisper::Recognizer recognizer({"auto", false});
        return LoopbackServer::Reply(
            200,
            recognizer.recognize(transcript.value_or(tone::ToneTranscript{}), language, {}).verboseJson(),
            "application/json");
    }

    // The worker client's completion as the pipeline's services hand it on.
    static NativePilot::Completion handedOn(Services::WorkerCompletion completion) {
        return [completion = std::move(completion)](NativePilotCompletion done) {
            completion(std::move(done.text), std::move(done.liveTyping));
        };
    }

    void wireServices() {
        services.takeLiveReceipt = [this](const Services::Path& file) {
            return pilot->takeLiveHandoff(file);
        };
        services.finishSession = [this](const Services::Path& file, const std::string& wav,
                                        const std::optional<std::string>& language,
                                        Services::WorkerCompletion completion) {
            return pilot->finishSession(file, wav, language, handedOn(std::move(completion)));
        };
        services.cancelSession = [this](const Services::Path& file) { pilot->cancelSession(file); };
        services.askBridge = [this](const Services::Path& file, const std::string& wav,
                                    const std::optional<std::string>& language, bool wholeFile,
                                    Services::WorkerCompletion completion) {
            return pilot->askBridge(file, wav, language, wholeFile, handedOn(std::move(completion)));
        };
        services.forcedLanguage = [this] { return language; };
        services.selectedModel = [this] { return model; };
        services.finalRoute = [this] { return route; };
        services.inferenceURL = [this] { return inferenceURL; };
        services.prepareSidecar = [] { return false; };
        services.beginSidecarRequest = [this] { ++sidecarRequests; };
        services.endSidecarRequest = [] {};
        services.ensureSidecarRunning = [] {};
        services.waitUntilAnswering = [](double) { return true; };
        services.countHealth = [this](std::string_view event) { health.emplace_back(event); };
        services.flashBarError = [this] { flashes.emplace_back("error"); };
        services.flashBarWarning = [this] { flashes.emplace_back("warning"); };
        services.warmUpRecorder = [] {};
        services.rebuildRecorder = [] {};
        services.isRecording = [] { return false; };
        services.recordStatistics = [this](std::string_view text, std::optional<double>, double, double) {
            statistics.emplace_back(text);
        };
    }

    // A capture file named as the recorder names them.
    std::filesystem::path capture(const std::vector<float>& samples) {
        const auto file = temporary() / ("marlet_rec_" + std::to_string(++captures) + "_1.wav");
        std::ofstream(file, std::ios::binary) << ReplayAudio::wav(samples);
        return file;
    }

    bool startWorker() {
        if (!pilot->ready()) {
            pilot->launchWorker();
        }
        return runMainUntil([&] { return pilot->ready(); }, 30);
    }

    DictationPipeline::Request request(const std::filesystem::path& file) {
        return pipelineRequest(file, clock, finishes);
    }

    // Begins the dictation and runs the clock past every timer; while the worker is asked, its
    // answer is awaited with the clock standing still (`advanceClockUntil`).
    void dictate(DictationPipeline::Request made) {
        finishes.clear();
        DictationPipeline::useServices(services);
        DictationPipeline::begin(std::move(made));
        runToTheEnd();
    }
    void runToTheEnd() {
        (void)advanceClockUntil(clock, [&] { return !finishes.empty(); }, {0.1, 40});
        clock.advance(30);
    }

    static std::vector<std::string> phases(std::size_t from = 0) {
        std::vector<std::string> names;
        const auto lines = logLinesStarting("Dictation pipeline: phase=");
        for (std::size_t i = from; i < lines.size(); ++i) {
            const auto start = std::string("Dictation pipeline: phase=").size();
            names.push_back(lines[i].substr(start, lines[i].find(' ', start) - start));
        }
        return names;
    }

    FixtureBundle bundle{home() / "Applications"};
    std::shared_ptr<NativePilot> pilot = std::make_shared<NativePilot>(NativePilot::Effects{
        .recognitionLanguage = [this] { return language; },
        .activeRecording = [] { return std::optional<std::filesystem::path>(); },
    });
    LoopbackServer whisper;
    std::string inferenceURL = whisper.url("/inference");
    Services services = Services::live();
    std::optional<std::string> language;
    std::optional<ModelChoice> model = modelOf(ASREngine::sherpa);
    DictationFinalRoute::Destination route = DictationFinalRoute::Destination::sherpa;
    std::atomic<int> sidecarRequests = 0;
    int captures = 0;
    std::vector<Visual> finishes;
    std::vector<std::string> health;
    std::vector<std::string> flashes;
    std::vector<std::string> statistics;
};

} // namespace marlet::testing
