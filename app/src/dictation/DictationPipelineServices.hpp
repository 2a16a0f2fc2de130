#pragma once

#include "delivery/NativeLiveTypingReceipt.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "dictation/ModelChoice.hpp"
#include "dictation/RecognitionTransport.hpp"
#include "platform/foundation/Http.hpp"

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// What the dictation pipeline uses of the areas above it: the worker client, the Whisper server and
// its answers, the in-process recogniser, the settings of the shell, health, statistics and the
// screen reply. The live ones are wired where the app is put together; a test gives its own.
struct DictationPipelineServices {
    using Path = std::filesystem::path;
    using Receipt = std::shared_ptr<NativeLiveTypingReceipt>;
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // The worker's text, none when it gave none, and the live typing of the recording.
    using WorkerCompletion = std::function<void(std::optional<std::string> text, Receipt receipt)>;
    using CropSend = std::function<void(platform::Http::Request request,
                                        std::function<void(RecognitionTransport::Result)> handler)>;
    struct Samples {
        std::vector<float> samples;
        int sampleRate = 16000;
    };
    struct ScreenCommand {
        std::string kind; // "reply", "compose", "translate" or "auto", for the log
        std::any command; // the screen reply's own, handed back to it unchanged
    };

    // The worker client; false from `finishSession` and `askBridge`: nothing was asked.
    std::function<Receipt(const Path& file)> takeLiveReceipt;
    std::function<bool(const Path& file, const std::string& wav, const std::optional<std::string>& language,
                       WorkerCompletion completion)>
        finishSession;
    std::function<void(const Path& file)> cancelSession;
    std::function<bool(const Path& file, const std::string& wav, const std::optional<std::string>& language,
                       bool wholeFile, WorkerCompletion completion)>
        askBridge;

    // The recognition choice.
    std::function<std::optional<std::string>()> forcedLanguage;
    std::function<std::optional<ModelChoice>()> selectedModel;
    std::function<DictationFinalRoute::Destination()> finalRoute;
    std::function<std::int64_t()> pressGeneration;

    // The Whisper server. `prepareSidecar` blocks until it answers and tells whether it had been
    // released on idle.
    std::function<std::string()> inferenceURL;
    std::function<std::string(std::string_view boundary, std::string_view audio, const Fields& fields)>
        multipartBody;
    std::function<bool()> prepareSidecar;
    std::function<void()> beginSidecarRequest;
    std::function<void()> endSidecarRequest;
    std::function<void()> ensureSidecarRunning;
    std::function<bool(double seconds)> waitUntilAnswering;

    // Answers in the Whisper verbose-JSON shape.
    std::function<std::string(std::string_view answer)> acceptedText;
    std::function<std::string(std::string_view answer)> rawText;
    std::function<std::optional<std::string>(std::string_view answer, std::string_view raw)> captionArtifact;
    std::function<bool(std::string_view text)> isRepetitionLoop;
    std::function<std::optional<std::string>(std::string_view text)> textJSON;
    std::function<void(std::string first, std::string_view recording, std::string server,
                       std::function<bool()> stillCurrent, CropSend send,
                       std::function<void(std::string)> completion)>
        codeSwitchRecovery;

    // The in-process recogniser.
    std::function<std::optional<std::string>(const ModelChoice& model)> sherpaModelFolder;
    std::function<bool()> sherpaRuntimeLoaded;
    std::function<std::optional<Samples>(std::string_view wav)> readWAVSamples;
    std::function<std::optional<std::string>(const Samples& samples, const std::string& folder)>
        recognizeSamples;
    std::function<void()> releaseSherpaAfterPass;
    std::function<bool(std::size_t samples, int sampleRate)> encoderAccepts;

    // Silero speech of a WAV file before the deadline (uptime seconds); none when unknown.
    std::function<std::optional<std::int64_t>(std::string_view wav, double deadline)> speechMilliseconds;

    // The app around the dictation.
    std::function<void(std::string_view event)> countHealth; // "dict", "empty", "lost", "susp", "retry"
    std::function<void()> flashBarError;
    std::function<void()> flashBarWarning;
    std::function<void()> warmUpRecorder;
    std::function<void()> rebuildRecorder;
    std::function<bool()> isRecording;
    std::function<void(std::string_view text, std::optional<double> spokenSeconds, double audioSeconds,
                       double elapsedSeconds)>
        recordStatistics;
    std::function<std::optional<ScreenCommand>(std::string_view transcript, bool isCommand)> screenCommand;
    std::function<void(const ScreenCommand& command, const std::any& replyTarget)> runScreenCommand;
    std::function<std::string(const std::string& output, const std::string& learned)> guardRewrite;

    static DictationPipelineServices live();
};

namespace DictationPipeline {
// The services used from the next dictation on (the live ones until this is called).
void useServices(DictationPipelineServices services);
} // namespace DictationPipeline

} // namespace marlet
