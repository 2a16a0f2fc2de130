#pragma once

#include "dictation/DictationPipeline.hpp"
#include "dictation/DictationPipelineServices.hpp"
#include "dictation/FinalLengthGuard.hpp"
#include "dictation/WeakLanguageGate.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The phases of one dictation and what they carry between them; only the pipeline's own files
// include this.
namespace marlet::DictationPipeline {

using Services = DictationPipelineServices;
using Receipt = std::shared_ptr<NativeLiveTypingReceipt>;

inline constexpr double bytesPerSecond = 32000;
inline constexpr float deadPeak = 0.0005F;
inline constexpr float silencePeak = 0.0015F;
inline constexpr float quietPeak = 0.01F;
inline constexpr std::size_t shortRecordingBytes = 96000; // up to 3 s
inline constexpr double emptyRetryDelay = 0.2;
inline constexpr double sidecarWaitSeconds = 8;
inline constexpr double requestTimeout = 30;
inline constexpr double codeSwitchBudget = 16;

// What the begin prepared for the Whisper route.
struct PreparedWhisper {
    platform::Http::Request request;
    std::string boundary;
    Fields fields;
    std::optional<std::string> language;
};

// One dictation from its begin on: the request, the audio holder and the completion context. Only
// `begin` writes it; every route and phase shares it read-only.
struct Run {
    Request request;
    std::shared_ptr<const Services> services;
    std::int64_t generation = 0;
    std::optional<std::string> audio; // the whole capture file once read and tail-cut
    bool keepRecordings = false;
    std::optional<ModelChoice> model;
    std::optional<std::string> language; // pinned
    Receipt receipt;                     // live typing that typed during the capture
    PreparedWhisper whisper;
    double seconds = 0;
    double startUptime = 0;
    platform::Date startedAt;
    bool quiet = false;
    bool sherpaModel = false;

    const std::string& id() const { return request.timing->requestID(); }
    DictationTiming& timing() const { return *request.timing; }
    const Services& use() const { return *services; }
    const std::string& bytes() const { return *audio; }
    bool isPractice() const { return static_cast<bool>(request.practiceCallback); }
    // The completion context.
    void complete(DictationVisualCompletion state) const;
};
using RunPtr = std::shared_ptr<const Run>;

// One recognition answer on its way through the screening.
struct Answer {
    std::optional<std::string> bytes;
    std::optional<platform::Http::Error> error;
    std::int64_t processingMs = 0;
    int attempt = 0;
    std::function<void(int attempt)> repeat;
    std::function<void()> retryWithoutVocabulary;
    std::optional<FinalLengthGuard::Span> span; // none: the guard has not run
    std::optional<WeakLanguageGate::Witness> witness;
    bool gateMayRun = true;
    bool repaired = false;
    Receipt receipt;
};

// A recognised, accepted transcript on its way to delivery.
struct Transcript {
    RunPtr run;
    std::string text;
    std::shared_ptr<std::string> accepted;
    Receipt receipt; // the first present of the answer's and the begin's
    std::optional<std::string> answer;
};
using TranscriptPtr = std::shared_ptr<const Transcript>;

struct Failure {
    std::string message;
    bool keepPracticeFile = false;
    bool countAsLost = false;
    RunPtr run;
};

// Completion and failure.
void complete(DictationVisualCompletion state, const Run& run);
void fail(Failure failure);

// Worker final and empty finals.
void fallbackToSelected(const RunPtr& run, std::optional<std::string> text, Receipt receipt);

// Saved recording: the bridge final, the in-process net, the Whisper request.
bool askBridgeFinal(const RunPtr& run);
void recognizeSavedRecording(const RunPtr& run, Receipt receipt);
void whisperSavedRecording(const RunPtr& run, Receipt receipt);
// A non-Whisper route's text, wrapped, to the screening: attempt 1 and nothing to repeat.
void screenWrapped(const RunPtr& run, std::string wrapped, std::int64_t processingMs, Receipt receipt);

// Screening, the recognition phase and the phases after it.
void screenAnswer(const RunPtr& run, Answer answer);
void deliverPracticeTranscript(const RunPtr& run, std::optional<std::string> transcript);
void recognize(const RunPtr& run, Answer answer, std::string raw, std::shared_ptr<std::string> accepted);
void routeTranscript(TranscriptPtr transcript);
void addressed(TranscriptPtr transcript, bool handled, bool isAddressed);
void keepRecording(const Run& run);
void recordStatistics(const Transcript& transcript, const std::string& text);

// Small shared helpers.
std::shared_ptr<const Services> currentServices();
std::int64_t millisecondsSince(double uptime);
void onMain(std::function<void()> block);
void onUserInitiated(std::function<void()> block);
void stage(const Run& run, std::string_view name);
void event(const Run& run, std::string_view name);
std::string fixed(const char* format, double value);
// User-perceived characters.
std::int64_t characters(std::string_view text);

} // namespace marlet::DictationPipeline
