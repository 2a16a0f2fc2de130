#pragma once

#include "dictation/DictationPipeline.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/ui/Binding.hpp"
#include "platform/ui/Published.hpp"
#include "recognition/NativePilot.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

class EarlyCapture;
class Recorder;
class TrialLiveTypingTarget;

namespace platform {
class WorkItem;
}

enum class OnboardingTrialPhase { idle, listening, recognizing, complete, failed };

// The tour's practice dictation on its ready screen: one attempt at a time on the ordinary
// machinery. The recorder captures, the worker's stable words are live-typed into the practice text
// while the person speaks, and after the release the pipeline recognises the file and hands its
// transcript back here instead of into another application. Each attempt starts on a new line
// below the earlier ones; its continuations carry its generation and do nothing once a reset or a
// new attempt replaced it. Main thread.
class OnboardingDictationTrial : public std::enable_shared_from_this<OnboardingDictationTrial> {
public:
    // The recording and recognition it runs on, and the status indicators the shell keeps.
    struct Effects {
        std::function<Recorder&()> recorder;
        std::function<EarlyCapture*()> earlyCapture;
        // The worker's streaming session of a capture file: opened with the live-typing target (false
        // when none could be), told of the release, cancelled.
        std::function<bool(const std::filesystem::path&, const NativePilot::SessionStart&)> beginSession;
        std::function<void(const std::filesystem::path&)> keyReleased;
        std::function<void(const std::filesystem::path&)> cancelSession;
        std::function<void(DictationPipeline::Request)> recognize;
        std::function<void()> cancelLivePolish;
        std::function<void()> showListening;
        std::function<void()> showRecognizing;
        std::function<void()> showIdle;

        // The live ones, wired in shell/OnboardingEffects.cpp.
        static Effects live();
    };

    // Seconds the recorder goes on after the release, and the least capture worth recognising.
    static constexpr double tailSeconds = 0.12;
    static constexpr double minimumSeconds = 0.3;
    static constexpr std::string_view captureLostLine =
        "⚠ ONBOARDING TRIAL RECORDING LOST: the rebuilt microphone route rejected capture";

    static OnboardingDictationTrial& shared();
    OnboardingDictationTrial(); // with the live effects
    explicit OnboardingDictationTrial(Effects effects);
    ~OnboardingDictationTrial();
    OnboardingDictationTrial(const OnboardingDictationTrial&) = delete;
    OnboardingDictationTrial& operator=(const OnboardingDictationTrial&) = delete;

    // The practice text: live typing, the transcripts and the person's own edits write it.
    const std::string& text() const { return text_.get(); }
    // The practice field's two-way binding.
    platform::ui::Binding<std::string> textBinding() { return text_.binding(); }
    OnboardingTrialPhase phase() const { return phase_.get(); }
    [[nodiscard]] platform::ui::Subscription
    observePhase(std::function<void(OnboardingTrialPhase)> changed) const;
    [[nodiscard]] platform::ui::Subscription
    observeText(std::function<void(const std::string&)> changed) const;
    // From a started capture to its release, its loss or a reset.
    bool isCapturing() const { return isCapturing_; }
    bool isBusy() const;
    // The status line under the practice field; none while idle or complete.
    std::optional<std::string> statusText() const;

    // Starts an attempt for the pressed key; nothing while one is busy or another capture runs.
    void start(const ShortcutBinding& binding);
    // Ends a running capture, as the key's release does; true when a practice capture ran.
    bool stop();
    // Abandons the attempt; never empties the text.
    void reset();

private:
    friend class TrialLiveTypingTarget;

    std::shared_ptr<TrialLiveTypingTarget> makeLiveTarget(std::uint64_t generation);
    void endLiveSession();
    void captureLost(std::uint64_t generation);
    void tailElapsed(std::uint64_t generation);
    void recordingFinished(std::uint64_t generation, const std::filesystem::path& url);
    void applyTranscript(const std::optional<std::string>& transcript, std::uint64_t generation);
    // The text back to its base when only the attempt's separator was added to it.
    void dropDanglingSeparator();
    void discardCapture(const std::filesystem::path& url);
    void setPhase(OnboardingTrialPhase phase);
    void setText(std::string text);
    // For the target: whether it may write for `generation` now, and its writes.
    bool acceptsLiveWrites(std::uint64_t generation) const;
    void appendLive(std::string_view text);

    Effects effects_;
    platform::ui::Published<std::string> text_;
    platform::ui::Published<OnboardingTrialPhase> phase_{OnboardingTrialPhase::idle};
    bool isCapturing_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<platform::WorkItem> tail_;
    std::optional<std::string> activityOwner_;
    std::optional<std::string> transcriptBase_;
    bool localWritesAllowed_ = false;
    // The attempt's capture file, for a capture the recorder lost.
    std::optional<std::filesystem::path> captureFile_;
};

} // namespace marlet
