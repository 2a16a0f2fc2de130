/*
 * Decides whether a long recording's text is too short for the speech in it. A cheap test on
 * length and characters tells whether measuring is worthwhile. The measure then finds voiced
 * frames with Silero, takes a loudness threshold from them and adds up the runs above it. The
 * verdict compares the characters with two per second of that speech, and when the speech is
 * unknown it counts the whole recording as speech.
 */
#include "dictation/FinalLengthGuard.hpp"

#include "audio/SpeechLevels.hpp"
#include "delivery/NativePilotAudio.hpp"
#include "dictation/SileroVAD.hpp"
#include "dictation/SpeechPresence.hpp"
#include "platform/runtime/Clock.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marlet::FinalLengthGuard {
namespace {

constexpr std::int64_t sileroFrame = SpeechPresence::windowSamples;
// Samples in one level frame. Silero windows have their own length, so indexes must be converted
// through sample positions.
constexpr std::int64_t levelFrame = 320;

std::int64_t millisecondsSince(double start) {
    return static_cast<std::int64_t>((platform::Clock::active().uptime() - start) * 1000);
}

// The speech time of the level runs under the voiced Silero frames, judged against half their
// median level.
std::optional<double> voicedSeconds(const std::vector<float>& probabilities, const std::vector<int>& levels) {
    if (levels.empty()) {
        return std::nullopt;
    }
    const auto lastLevel = static_cast<std::int64_t>(levels.size()) - 1;
    std::vector<int> collected;
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        if (probabilities[i] < SpeechPresence::threshold) {
            continue;
        }
        // With a 512-sample window, window 1 spans samples 512 to 1023 and so touches level frames
        // 1 to 3. Neighbouring windows can share a level frame, which is then collected twice;
        // this only weights the median.
        const auto first = static_cast<std::int64_t>(i) * sileroFrame;
        const std::int64_t from = first / levelFrame;
        // The last window can reach past the last measured level, so the end is clamped to stay
        // inside the vector.
        const std::int64_t to = std::min((first + sileroFrame - 1) / levelFrame, lastLevel);
        for (std::int64_t frame = from; frame <= to; ++frame) {
            collected.push_back(levels[static_cast<std::size_t>(frame)]);
        }
    }
    if (collected.empty()) {
        return std::nullopt;
    }
    std::sort(collected.begin(), collected.end());
    // The upper of the two middle values when the count is even.
    const int median = collected[collected.size() / 2];
    // Half the speaker's own typical level adapts the threshold to quiet and loud recordings,
    // while the minimum keeps a very faint one from counting background noise.
    const int threshold = std::max(SpeechLevels::minimumThreshold, median / 2);
    // The runs are searched over all levels, not just the voiced ones; Silero's frames only set
    // the threshold.
    const auto runs = SpeechLevels::runs(levels, threshold, SpeechLevels::minimumRunFrames);
    return SpeechLevels::speechSeconds(runs);
}

Span unknownSpan(std::string reason, std::optional<std::int64_t> sileroMs, double start) {
    return Span{std::nullopt, sileroMs, millisecondsSince(start), std::move(reason)};
}

} // namespace

bool shouldMeasure(std::int64_t characters, double audioSeconds) {
    // Speech cannot be longer than the audio, so text that reaches two characters per second of
    // audio could not be held for its length. For 60 s, 119 characters are measured and 120 are
    // not.
    return characters >= 1 && audioSeconds > guardedSeconds &&
           2 * audioSeconds > static_cast<double>(characters);
}

Span measure(std::string_view wav, double audioSeconds, double budget) {
    const double start = platform::Clock::active().uptime();
    // Returns before any decoding, so an overlong recording costs nothing and reports 0 ms.
    if (audioSeconds > unmeasuredSeconds) {
        char reason[32];
        std::snprintf(reason, sizeof reason, "over %.0f s", unmeasuredSeconds);
        return Span{std::nullopt, std::nullopt, 0, std::string(reason)};
    }
    const auto pcm = NativePilotAudio::pcmData(wav);
    const auto levels = SpeechLevels::measureWAV(wav);
    if (!pcm || !levels) {
        return unknownSpan("unreadable audio", std::nullopt, start);
    }
    const auto silero = SileroVAD::shared();
    if (!silero) {
        return unknownSpan("no Silero model", std::nullopt, start);
    }
    const auto samples = SpeechPresence::samples(*pcm);
    // The deadline is a point on the uptime clock counted from the start of the measure, so
    // reading the audio has already used part of the budget.
    const auto probabilities = silero->probabilities(samples, start + budget);
    if (!probabilities) {
        return unknownSpan("deadline", std::nullopt, start);
    }
    const auto voiced = std::count_if(probabilities->begin(), probabilities->end(),
                                      [](float p) { return p >= SpeechPresence::threshold; });
    const std::int64_t sileroMs = voiced * sileroFrame * 1000 / SpeechPresence::sampleRate;
    // Too little voiced time gives no usable median, so the level step is skipped. The Silero time
    // is still reported with the unknown result.
    const auto seconds =
        sileroMs < leastSileroMilliseconds ? std::nullopt : voicedSeconds(*probabilities, *levels);
    if (!seconds) {
        return unknownSpan("Silero hears no speech", sileroMs, start);
    }
    return Span{seconds, sileroMs, millisecondsSince(start), std::nullopt};
}

bool holds(std::int64_t characters, bool repetitionLoop, std::optional<double> speechSeconds,
           double audioSeconds) {
    if (!(audioSeconds > guardedSeconds) || characters < 1) {
        return false;
    }
    // A repetition loop is held whatever the speech time, because its character count says nothing
    // about how much was really recognised.
    if (repetitionLoop) {
        return true;
    }
    // For 60 s of audio and 50 characters, 20 s of speech asks for more than 40 and the text is
    // delivered; 30 s asks for more than 60 and it is held. Unknown speech counts as 60 s, so it
    // is held too.
    const double speech = std::clamp(speechSeconds.value_or(audioSeconds), 0.0, audioSeconds);
    return 2 * speech > static_cast<double>(characters);
}

std::string logLine(std::int64_t characters, bool held, double audioSeconds, const Span& span) {
    char speech[96];
    if (span.seconds) {
        std::snprintf(speech, sizeof speech, "%.1f s", *span.seconds);
    } else {
        std::snprintf(speech, sizeof speech, "unknown (%s)", span.unknown.value_or("?").c_str());
    }
    // A dash means the measure ended before Silero gave an answer, unlike "0 ms", where it ran and
    // heard nothing.
    const std::string silero = span.sileroMs ? std::to_string(*span.sileroMs) + " ms" : "-";
    char line[320];
    std::snprintf(line, sizeof line,
                  "final length guard: %lld chars on %.1f s of audio, speech %s (Silero %s, %lld ms) -> %s",
                  static_cast<long long>(characters), audioSeconds, speech, silero.c_str(),
                  static_cast<long long>(span.costMs),
                  held ? "held: short for its speech" : "delivered: the rest is silence");
    return line;
}

} // namespace marlet::FinalLengthGuard
