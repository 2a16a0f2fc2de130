// Recognition of a recording: one window at a time under the load lock, so that a release queued
// between two windows makes the next one load again.
#include "ParakeetEncoderLimit.hpp"
#include "common/Log.hpp"
#include "dictation/ParakeetLongAudio.hpp"
#include "dictation/RecognizerMarkers.hpp"
#include "recognition/SherpaEngine.hpp"
#include "recognition/SherpaEngineCore.hpp"

#include <limits>

namespace marlet::SherpaEngine {

namespace {

using detail::Engine;
using ParakeetLongAudio::Recognition;

// Holds all its functions or is not handed out at all, so recognizeWindow calls them without null
// checks.
struct DecodeFunctions {
    SherpaOnnxCreateOfflineStreamFunction createStream = nullptr;
    SherpaOnnxAcceptWaveformOfflineFunction accept = nullptr;
    SherpaOnnxDecodeOfflineStreamFunction decode = nullptr;
    SherpaOnnxGetOfflineStreamResultFunction result = nullptr;
    SherpaOnnxDestroyOfflineRecognizerResultFunction destroyResult = nullptr;
    SherpaOnnxDestroyOfflineStreamFunction destroyStream = nullptr;

    // Looked up afresh for every window; none at the first one missing.
    static std::optional<DecodeFunctions> find() {
        using detail::requiredFunction;
        DecodeFunctions f;
        // The chain stops at the first null, so one missing symbol is logged and not the ones
        // after it.
        if (!(f.createStream = requiredFunction<decltype(createStream)>("SherpaOnnxCreateOfflineStream")) ||
            !(f.accept = requiredFunction<decltype(accept)>("SherpaOnnxAcceptWaveformOffline")) ||
            !(f.decode = requiredFunction<decltype(decode)>("SherpaOnnxDecodeOfflineStream")) ||
            !(f.result = requiredFunction<decltype(result)>("SherpaOnnxGetOfflineStreamResult")) ||
            !(f.destroyResult =
                  requiredFunction<decltype(destroyResult)>("SherpaOnnxDestroyOfflineRecognizerResult")) ||
            !(f.destroyStream =
                  requiredFunction<decltype(destroyStream)>("SherpaOnnxDestroyOfflineStream"))) {
            return std::nullopt;
        }
        return f;
    }
};

// The recognition a result record holds; none for too many tokens or a token without text.
std::optional<Recognition> recognitionOf(const SherpaOnnxOfflineRecognizerResult& result) {
    // Copied, because the caller destroys the record as soon as this returns.
    std::string text = result.text == nullptr ? std::string() : std::string(result.text);
    // The cast lets one check cover negative counts too: -1 becomes 4294967295 and is refused,
    // while exactly 100000 still passes.
    const auto count = static_cast<std::uint32_t>(result.count);
    if (count > maxTokens) {
        return std::nullopt;
    }
    // Without the token arrays, empty text gives an empty word list, whereas real text is kept
    // with its words marked as absent.
    if (result.tokens_arr == nullptr || result.timestamps == nullptr || result.durations == nullptr) {
        if (text.empty()) {
            return Recognition{std::move(text), std::vector<ParakeetLongAudio::Word>{}};
        }
        return Recognition{std::move(text), std::nullopt};
    }
    std::vector<std::string> tokens;
    std::vector<double> starts;
    std::vector<double> durations;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A single null token refuses the whole window; skipping it would leave the text and the
        // token lists out of step.
        if (result.tokens_arr[i] == nullptr) {
            return std::nullopt;
        }
        tokens.emplace_back(result.tokens_arr[i]);
        starts.push_back(result.timestamps[i]);
        durations.push_back(result.durations[i]);
    }
    return Recognition::fromTokens(std::move(text), tokens, starts, durations);
}

// The load lock is held from load until the stream is destroyed, so no queued release can destroy
// the recogniser while it is in use. load returns at once when the folder is already loaded and
// brings a parked model back. The length check comes before the lock, so a refused window neither
// waits nor loads anything.
std::optional<Recognition> recognizeWindow(std::span<const float> samples, int sampleRate,
                                           const std::string& folder) {
    const auto count = static_cast<std::int64_t>(samples.size());
    if (!ParakeetEncoderLimit::accepts(count, sampleRate)) {
        return std::nullopt;
    }
    Engine& e = detail::engine();
    std::lock_guard load(e.loadLock);
    if (!detail::load(e, folder)) {
        return std::nullopt;
    }
    const auto f = DecodeFunctions::find();
    if (!f) {
        return std::nullopt;
    }
    SherpaOnnxOfflineStream* stream = f->createStream(e.recognizer);
    if (stream == nullptr) {
        return std::nullopt;
    }
    // The cast fits for a window no longer than the recording, since transcribe refuses more than
    // 2147483647 samples.
    f->accept(stream, sampleRate, samples.data(), static_cast<std::int32_t>(count));
    f->decode(e.recognizer, stream);
    // Recorded before the result is looked at, so a decode that yields nothing still counts for
    // the arena check. 480000 samples at 16000 Hz give 30 seconds; transcribe has already ruled
    // out a zero rate.
    detail::recordUse(e, static_cast<double>(count) / sampleRate);
    const SherpaOnnxOfflineRecognizerResult* result = f->result(stream);
    if (result == nullptr) {
        f->destroyStream(stream);
        return std::nullopt;
    }
    auto recognition = recognitionOf(*result);
    f->destroyResult(result);
    f->destroyStream(stream);
    return recognition;
}

} // namespace

std::optional<std::string> transcribe(std::span<const float> samples, int sampleRate,
                                      const std::string& folder) {
    if (sampleRate <= 0 || samples.empty() || samples.size() > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    const auto text = ParakeetLongAudio::transcribe(samples, sampleRate, [&](std::span<const float> window) {
        return recognizeWindow(window, sampleRate, folder);
    });
    if (!text) {
        return std::nullopt;
    }
    // Markers are cleaned once, from the joined text and not window by window.
    return RecognizerMarkers::clean(*text, true);
}

} // namespace marlet::SherpaEngine
