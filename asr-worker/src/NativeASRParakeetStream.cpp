/*
 * Adapts the window decoder to the stream interface in two forms, one for dictation and one for
 * drafts, which differ in their rules and failure reasons. Pushed samples go to windows_, and any
 * text this makes pending comes back as a non-final result. The dictation form can be finished
 * once, giving the full text; the draft form just runs until closed.
 */
#include "NativeASRParakeetStream.hpp"

#include "NativeASRWorkerFailure.hpp"

namespace marlet {

namespace {

constexpr NativeASRParakeetWindows::Rules streamingRules{"parakeet-invalid-window",
                                                         "parakeet-audio-incomplete",
                                                         "parakeet-step-failed",
                                                         "native-runtime-failed",
                                                         true,
                                                         false,
                                                         true};
constexpr NativeASRParakeetWindows::Rules draftRules{"draft-invalid-window",
                                                     "draft-audio-incomplete",
                                                     "draft-step-failed",
                                                     "draft-stream-failed",
                                                     false,
                                                     true,
                                                     false};

// Taking the text also clears the way for callers to get nothing when a push brought no new text.
std::optional<NativeASRBackendResult> pendingResult(NativeASRParakeetWindows& windows) {
    if (auto text = windows.takePendingText()) {
        return NativeASRBackendResult{false, std::move(*text), std::nullopt};
    }
    return std::nullopt;
}

} // namespace

NativeASRParakeetStream::NativeASRParakeetStream(NativeASRParakeetBridge bridge)
    : windows_(std::move(bridge), streamingRules) {}

std::optional<NativeASRBackendResult> NativeASRParakeetStream::push(std::span<const float> samples) {
    // Samples are refused after finish as well as after close, since the final window has already
    // been decoded.
    if (closed_ || finished_) {
        throw NativeASRWorkerFailure("parakeet-invalid-stream");
    }
    windows_.append(samples);
    return pendingResult(windows_);
}

std::optional<NativeASRBackendResult> NativeASRParakeetStream::finish() {
    if (closed_ || finished_) {
        throw NativeASRWorkerFailure("parakeet-invalid-finish");
    }
    // finished_ is set after runFinal returns, so a finish that throws does not mark the stream as
    // finished.
    windows_.runFinal();
    finished_ = true;
    return NativeASRBackendResult{true, windows_.text(), windows_.steps()};
}

void NativeASRParakeetStream::close() noexcept {
    // The destructor closes again after an explicit close; this check keeps release to one call.
    if (closed_) {
        return;
    }
    closed_ = true;
    windows_.release();
}

NativeASRParakeetDraftStream::NativeASRParakeetDraftStream(NativeASRParakeetBridge bridge)
    : windows_(std::move(bridge), draftRules) {}

std::optional<NativeASRBackendResult> NativeASRParakeetDraftStream::push(std::span<const float> samples) {
    // There is no finished state to check here, because finish on a draft stream does nothing.
    if (closed_) {
        throw NativeASRWorkerFailure("draft-closed");
    }
    windows_.append(samples);
    return pendingResult(windows_);
}

void NativeASRParakeetDraftStream::close() noexcept {
    if (closed_) {
        return;
    }
    closed_ = true;
    windows_.release();
}

} // namespace marlet
