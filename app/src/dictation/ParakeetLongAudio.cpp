/*
 * Transcribes recordings too long for one recogniser call by cutting them at quiet places.
 * transcribe asks windows for a plan, windows asks cores for adjoining ranges that cover all
 * samples, and each range is widened with some audio from its neighbours. Each window is
 * recognised in order, and the results go to merge together with the plan. Several windows need
 * timed words, which fromTokens attaches only when tokens, times and text agree. A step that
 * cannot keep its rules returns none for the whole recording, not a partial text.
 */
#include "dictation/ParakeetLongAudio.hpp"

#include "ParakeetEncoderLimit.hpp"
#include "platform/foundation/Text.hpp"

#include <cmath>
#include <limits>
#include <unicode/utf8.h>

namespace marlet::ParakeetLongAudio {

namespace {

using platform::Text;

constexpr int highestRate = 192000;
constexpr std::int64_t spanSeconds = 170;
constexpr std::int64_t targetSeconds = 160;
// The search for a cut starts this long before the target: 150 s after the core's start, up to 170
// s.
constexpr std::int64_t reachSeconds = 10;
// Audio added on each side of a core, so two neighbouring windows share 12 s around their cut.
constexpr std::int64_t contextSeconds = 6;
// How far past its window's audio a word may end.
constexpr double wordEndSlack = 0.5;

// Calls `visit(codePoint, begin, end)` for each code point of `text` with its byte range.
template <class Visit> void eachCodePoint(std::string_view text, Visit visit) {
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t begin = i;
        UChar32 c = 0;
        // U8_NEXT moves i past the code point and sets c negative for ill-formed bytes. Those are
        // visited as U+FFFD, but the byte range still points at the original bytes.
        U8_NEXT(text.data(), i, length, c);
        visit(c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c), static_cast<std::size_t>(begin),
              static_cast<std::size_t>(i));
    }
}

bool isBlank(char32_t c) {
    return Text::isWhitespace(c);
}

std::string replacingWordMarks(std::string_view token) {
    std::string out;
    for (std::size_t at = 0; at < token.size();) {
        if (token.substr(at).starts_with(wordMark)) {
            out += ' ';
            at += wordMark.size();
        } else {
            out += token[at++];
        }
    }
    return out;
}

bool timingsValid(const std::vector<std::string>& tokens, const std::vector<double>& starts,
                  const std::vector<double>& durations) {
    if (starts.size() != tokens.size() || durations.size() != tokens.size()) {
        return false;
    }
    // Starts may be equal but not go back, and durations may be 0. The finite checks also refuse
    // NaN, which would slip through the plain comparisons.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!std::isfinite(starts[i]) || starts[i] < 0 || !std::isfinite(durations[i]) || durations[i] < 0 ||
            (i > 0 && starts[i] < starts[i - 1])) {
            return false;
        }
    }
    return true;
}

// The words the tokens spell, timed by their first and last character's tokens.
std::vector<Word> tokenWords(const std::vector<std::string>& tokens, const std::vector<double>& starts,
                             const std::vector<double>& durations) {
    std::vector<Word> words;
    std::optional<Word> pending;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string token = replacingWordMarks(tokens[i]);
        // pending lives across tokens, so a word may be spread over several: " he" at 1.0 for 0.2
        // s and "llo" at 1.2 for 0.3 s give "hello" from 1.0 to 1.5.
        eachCodePoint(token, [&](char32_t c, std::size_t begin, std::size_t end) {
            if (isBlank(c)) {
                if (pending && !pending->text.empty()) {
                    words.push_back(std::move(*pending));
                }
                pending.reset();
                return;
            }
            if (!pending) {
                pending = Word{.text = {}, .start = starts[i]};
            }
            // The raw bytes are appended, not the decoded code point, so a character split between
            // two tokens is joined whole again.
            pending->text += token.substr(begin, end - begin);
            pending->end = starts[i] + durations[i];
        });
    }
    if (pending && !pending->text.empty()) {
        words.push_back(std::move(*pending));
    }
    return words;
}

// The words of `text` between white space, with their byte ranges.
std::vector<Word> textWords(std::string_view text) {
    std::vector<Word> words;
    std::optional<std::size_t> open;
    // Ends the open word, if there is one, before byte `at`: "ab cd" gives the ranges 0 to 2 and 3
    // to 5. The times stay 0 until fromTokens fills them in.
    const auto close = [&](std::size_t at) {
        if (open) {
            words.push_back(Word{.text = std::string(text.substr(*open, at - *open)),
                                 .start = 0,
                                 .end = 0,
                                 .lower = *open,
                                 .upper = at});
            open.reset();
        }
    };
    eachCodePoint(text, [&](char32_t c, std::size_t begin, std::size_t) {
        if (isBlank(c)) {
            close(begin);
        } else if (!open) {
            open = begin;
        }
    });
    close(text.size());
    return words;
}

// Energy of the `probe` samples from `at`.
double energy(std::span<const float> samples, std::int64_t at, std::int64_t probe) {
    // The caller keeps at + probe within the samples; cutAfter does so through its upper bound.
    double sum = 0;
    for (std::int64_t i = at; i < at + probe; ++i) {
        const double sample = samples[static_cast<std::size_t>(i)];
        sum += sample * sample;
    }
    return sum;
}

// Where the core starting at `start` ends: the middle of the quietest probe around the target.
std::int64_t cutAfter(std::span<const float> samples, std::int64_t rate, std::int64_t start) {
    const auto count = static_cast<std::int64_t>(samples.size());
    // At 16000 samples a second a probe is 3200 samples (0.2 s) and the step 1600 (0.1 s), so
    // neighbouring probes overlap by half. At very low rates both stay at least 1, or the scan
    // would not move on.
    const std::int64_t probe = rate < 5 ? 1 : rate / 5;
    const std::int64_t step = rate < 10 ? 1 : rate / 10;
    const std::int64_t target = start + targetSeconds * rate;
    const std::int64_t last = std::min(count - probe, start + spanSeconds * rate);
    std::int64_t kept = target;
    double keptEnergy = std::numeric_limits<double>::infinity();
    for (std::int64_t at = target - reachSeconds * rate; at <= last; at += step) {
        const double e = energy(samples, at, probe);
        // On equal energy the probe nearer the target wins. In pure silence at 16000 the target
        // itself is kept and the cut falls 1600 samples later, at 160.1 s.
        if (e < keptEnergy || (e == keptEnergy && std::llabs(at - target) < std::llabs(kept - target))) {
            kept = at;
            keptEnergy = e;
        }
    }
    return kept + probe / 2;
}

} // namespace

Recognition Recognition::fromTokens(std::string text, const std::vector<std::string>& tokens,
                                    const std::vector<double>& starts, const std::vector<double>& durations) {
    // The text is kept from the start; each early return below hands it back without words, which
    // transcribe accepts only for a single window.
    Recognition recognition{std::move(text), std::nullopt};
    if (!timingsValid(tokens, starts, durations)) {
        return recognition;
    }
    std::string joined;
    for (const auto& token : tokens) {
        joined += replacingWordMarks(token);
    }
    // The tokens must spell the text apart from white space at the ends, otherwise their times
    // could belong to other words.
    if (Text::trimmed(std::string_view(joined)) != Text::trimmed(std::string_view(recognition.text))) {
        return recognition;
    }
    const auto timed = tokenWords(tokens, starts, durations);
    auto words = textWords(recognition.text);
    if (timed.size() != words.size()) {
        return recognition;
    }
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (timed[k].text != words[k].text) {
            return recognition;
        }
        // The words keep the byte ranges of the full text and take over only the times of the
        // token words.
        words[k].start = timed[k].start;
        words[k].end = timed[k].end;
    }
    recognition.words = std::move(words);
    return recognition;
}

// Reduces a word to its lowercased letters and numbers, so that case and punctuation do not
// matter: "Don't," becomes "dont". A word of punctuation alone gives an empty key.
std::string matchKey(std::string_view word) {
    std::string key;
    eachCodePoint(Text::lowercased(word), [&](char32_t c, std::size_t, std::size_t) {
        if (Text::isLetter(c) || Text::isNumber(c)) {
            key += Text::fromCodePoint(c);
        }
    });
    return key;
}

std::optional<std::vector<SampleRange>> cores(std::span<const float> samples, int sampleRate) {
    if (sampleRate < 1 || sampleRate > highestRate || samples.empty()) {
        return std::nullopt;
    }
    for (const float sample : samples) {
        // A NaN would make each energy comparison false and so spoil the choice of a cut.
        if (!std::isfinite(sample)) {
            return std::nullopt;
        }
    }
    const auto count = static_cast<std::int64_t>(samples.size());
    const std::int64_t rate = sampleRate;
    if (ParakeetEncoderLimit::accepts(count, rate)) {
        return std::vector<SampleRange>{{0, count}};
    }
    std::vector<SampleRange> out;
    std::int64_t start = 0;
    for (;;) {
        const std::int64_t cut = cutAfter(samples, rate, start);
        // Each round must move forward, or the loop would not end.
        if (cut <= start) {
            return std::nullopt;
        }
        out.push_back({start, cut});
        // A rest of up to 170 s becomes the last core. 400 s of silence at 16000, if too long for
        // one call, is cut at 160.1 and 320.2 s and leaves 79.8 s.
        if (count - cut <= spanSeconds * rate) {
            out.push_back({cut, count});
            return out;
        }
        start = cut;
    }
}

std::optional<std::vector<Window>> windows(std::span<const float> samples, int sampleRate) {
    const auto found = cores(samples, sampleRate);
    if (!found) {
        return std::nullopt;
    }
    const auto count = static_cast<std::int64_t>(samples.size());
    // A single core already covers all samples, so there is nothing to add around it.
    const std::int64_t context = found->size() > 1 ? contextSeconds * sampleRate : 0;
    std::vector<Window> out;
    for (const auto& core : *found) {
        const SampleRange audio{std::max<std::int64_t>(0, core.lower - context),
                                std::min(count, core.upper + context)};
        // The limit is checked on the widened audio, which is what the recogniser gets: a core
        // from 160.1 to 320.2 s becomes 154.1 to 326.2 s, or 172.1 s.
        if (!ParakeetEncoderLimit::accepts(audio.length(), sampleRate)) {
            return std::nullopt;
        }
        out.push_back({core, audio});
    }
    return out;
}

std::optional<std::string> transcribe(std::span<const float> samples, int sampleRate,
                                      const Recognizer& recognize) {
    const auto planned = windows(samples, sampleRate);
    if (!planned) {
        return std::nullopt;
    }
    // With one window nothing has to be merged, so the text is enough and missing word times do no
    // harm.
    if (planned->size() == 1) {
        const auto recognition = recognize(samples);
        return recognition ? std::optional(recognition->text) : std::nullopt;
    }
    std::vector<Recognition> recognitions;
    for (const auto& window : *planned) {
        auto recognition = recognize(samples.subspan(static_cast<std::size_t>(window.audio.lower),
                                                     static_cast<std::size_t>(window.audio.length())));
        if (!recognition || !recognition->words) {
            return std::nullopt;
        }
        // Word times count from the start of the window, not of the recording, so they are held
        // against the window's own length: 172.1 s allows ends up to 172.6.
        const double latest = static_cast<double>(window.audio.length()) / sampleRate + wordEndSlack;
        for (const auto& word : *recognition->words) {
            // Written as negated comparisons so that a NaN time is refused too.
            if (!(word.start <= word.end) || !(word.end <= latest)) {
                return std::nullopt;
            }
        }
        recognitions.push_back(std::move(*recognition));
    }
    // Here recognitions and windows have the same count and order, one recognition for each
    // window.
    return merge(recognitions, *planned, sampleRate);
}

} // namespace marlet::ParakeetLongAudio
