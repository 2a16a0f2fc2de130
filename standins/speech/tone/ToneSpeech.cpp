/*
 * Turns text into audio and back, one character per frame. Encoding takes a character's index in a
 * fixed table, splits it into a low and a high tone, and writes blanks as silent frames. Decoding
 * runs the other way: each frame is measured into features, the strongest tone of each group gives
 * the index, and a small reader remembers whether a gap came before it. Both directions share the
 * table, so reordering it changes what existing audio decodes to. Decoding expects 16 kHz audio,
 * while encoding can also write at multiples of that rate.
 */
#include "ToneSpeech.hpp"

#include "ToneVoice.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet::tone {

namespace {

constexpr std::u32string_view characters =
    U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    U"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    U"0123456789.,?!-'\":;()’";
// Every symbol needs its own pair of tones, and 12 x 12 gives 144. The table holds 140 characters,
// so four pairs stay unassigned.
static_assert(characters.size() <= ToneSpeech::toneGroupSize * ToneSpeech::toneGroupSize);

constexpr int subBlocks = 4;
constexpr double silenceFloor = 1e-7; // mean square below which a frame is silent
constexpr int voicedIndex = 2 * ToneSpeech::toneGroupSize;

// Tones 0 to 11 are the low group, 500 to 1600 Hz, and 12 to 23 the high group, 2000 to 4200 Hz.
// Each is a multiple of 12.5 Hz, so it makes whole cycles in an 80 ms frame and does not leak into
// the others when measured.
double toneFrequency(int tone) {
    return tone < ToneSpeech::toneGroupSize ? 500.0 + 100.0 * tone
                                            : 2000.0 + 200.0 * (tone - ToneSpeech::toneGroupSize);
}

// Cosine and sine of every tone over one frame, for the per-frame tone powers.
struct ToneTables {
    std::vector<float> cosines;
    std::vector<float> sines;

    ToneTables() {
        const int tones = 2 * ToneSpeech::toneGroupSize;
        cosines.resize(tones * ToneSpeech::frameLength);
        sines.resize(tones * ToneSpeech::frameLength);
        for (int t = 0; t < tones; ++t) {
            const double step = 2 * std::numbers::pi * toneFrequency(t) / ToneSpeech::sampleRate;
            for (int n = 0; n < ToneSpeech::frameLength; ++n) {
                cosines[t * ToneSpeech::frameLength + n] = static_cast<float>(std::cos(step * n));
                sines[t * ToneSpeech::frameLength + n] = static_cast<float>(std::sin(step * n));
            }
        }
    }
};

// Built on first use, then shared; the local static is initialised once even when several threads
// arrive together.
const ToneTables& tables() {
    static const ToneTables instance;
    return instance;
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r';
}
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || isLineBreak(c);
}

void appendSilence(std::vector<float>& audio, int frames, int frameLength) {
    audio.insert(audio.end(), static_cast<size_t>(frames) * frameLength, 0.0f);
}

// The tone pair is the symbol written in base 12: '0' is symbol 118, with 118 / 12 = 9 and 118 %
// 12 = 10, so it sounds at 1400 and 4000 Hz. frameSymbol reverses this.
void appendCharacter(std::vector<float>& audio, int symbol, int rate, int frameLength, double level,
                     int voice) {
    const double low = toneFrequency(symbol / ToneSpeech::toneGroupSize);
    const double high = toneFrequency(ToneSpeech::toneGroupSize + symbol % ToneSpeech::toneGroupSize);
    for (int n = 0; n < frameLength; ++n) {
        const double envelope = ToneSpeech::fade(std::min(n, frameLength - 1 - n), frameLength);
        const double t = static_cast<double>(n) / rate;
        // Halving the sum keeps the pair within `level`. The chord comes on top, adding at most 3
        // x 0.04 = 0.12.
        const double value =
            0.5 * (std::sin(2 * std::numbers::pi * low * t) + std::sin(2 * std::numbers::pi * high * t));
        audio.push_back(static_cast<float>(envelope * level * value + ToneVoice::value(voice, t)));
    }
}

} // namespace

// A raised-cosine ramp: for 1280 samples it spans 80, and from edge 80 on the gain is 1. The
// half-sample offset keeps edge 0 just above zero.
double ToneSpeech::fade(int edge, int frameLength) {
    const int ramp = frameLength / fadeDivisor;
    return edge >= ramp ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * (edge + 0.5) / ramp);
}

std::u32string_view ToneSpeech::alphabet() {
    return characters;
}

int ToneSpeech::symbolCount() {
    return static_cast<int>(characters.size());
}

int ToneSpeech::symbolOf(char32_t c) {
    const auto at = characters.find(c);
    return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}

std::string ToneSpeech::symbolText(int symbol) {
    std::string out;
    if (symbol >= 0 && symbol < symbolCount()) {
        out = platform::Text::fromCodePoint(characters[symbol]);
    }
    return out;
}

std::expected<std::vector<float>, std::string> ToneSpeech::encode(std::string_view text,
                                                                  const Options& options) {
    // The first test also turns away a rate of zero, which the remainder alone would let through.
    if (options.sampleRate < sampleRate || options.sampleRate % sampleRate != 0) {
        return std::unexpected("sample rate must be a multiple of 16000");
    }
    // ToneVoice::value gives 0 for an unknown voice, so without this check a wrong number would
    // pass as no voice.
    if (options.voice != 0 && ToneVoice::chord(options.voice).empty()) {
        return std::unexpected("voices are 1 to " + std::to_string(ToneVoice::voiceCount));
    }
    // A frame lasts 80 ms at any rate: at 48000 it is 1280 x 3 = 3840 samples.
    const int length = frameLength * (options.sampleRate / sampleRate);
    std::vector<float> audio;
    appendSilence(audio, options.leadFrames, length);
    bool wroteCharacter = false;
    bool gap = false;
    bool phraseGap = false;
    for (char32_t c : platform::Text::codePoints(text)) {
        if (isBlank(c)) {
            gap = true;
            phraseGap = phraseGap || isLineBreak(c);
            continue;
        }
        const int symbol = symbolOf(c);
        if (symbol < 0) {
            return std::unexpected("tone speech has no tone for '" + platform::Text::fromCodePoint(c) + "'");
        }
        // A gap is written only once another character follows, so blanks at either end add
        // nothing and a run of blanks makes one gap. One line break anywhere in the run makes it a
        // phrase gap.
        if (gap && wroteCharacter) {
            appendSilence(audio, phraseGap ? options.phraseGapFrames : options.wordGapFrames, length);
        }
        gap = phraseGap = false;
        appendCharacter(audio, symbol, options.sampleRate, length, options.level, options.voice);
        wroteCharacter = true;
    }
    appendSilence(audio, options.trailFrames, length);
    return audio;
}

std::expected<std::vector<float>, std::string> ToneSpeech::encode(std::string_view text) {
    return encode(text, Options{});
}

// Treats blanks as encode does, except that a line break also becomes a plain space. Characters
// without a tone are kept, not refused.
std::string ToneSpeech::canonicalText(std::string_view text) {
    std::string out;
    bool gap = false;
    for (char32_t c : platform::Text::codePoints(text)) {
        if (isBlank(c)) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) {
            out += ' ';
        }
        gap = false;
        out += platform::Text::fromCodePoint(c);
    }
    return out;
}

void ToneSpeech::frameFeatures(const float* frame, float* features) {
    constexpr int block = frameLength / subBlocks;
    double blockEnergy[subBlocks] = {};
    for (int b = 0; b < subBlocks; ++b) {
        for (int n = b * block; n < (b + 1) * block; ++n) {
            blockEnergy[b] += static_cast<double>(frame[n]) * frame[n];
        }
    }
    const double total = blockEnergy[0] + blockEnergy[1] + blockEnergy[2] + blockEnergy[3];
    // The loudest quarter sets the scale, and at least two quarters must reach a fourth of its
    // power. A click confined to one 320-sample quarter therefore does not count as voiced.
    const double peak = *std::max_element(blockEnergy, blockEnergy + subBlocks) / block;
    const int loud = static_cast<int>(
        std::count_if(blockEnergy, blockEnergy + subBlocks, [&](double e) { return e / block >= peak / 4; }));
    features[voicedIndex] = peak >= silenceFloor && loud >= 2 ? 1.0f : 0.0f;

    const ToneTables& t = tables();
    // Makes the powers independent of loudness: a lone tone of amplitude A gives (A * N / 2)^2
    // over the same value, so 1, and two equal tones give about 0.5 each. The tiny addend avoids
    // dividing by zero on silence.
    const double norm = total * frameLength / 2 + 1e-30;
    for (int tone = 0; tone < 2 * toneGroupSize; ++tone) {
        const float* c = &t.cosines[tone * frameLength];
        const float* s = &t.sines[tone * frameLength];
        float re = 0;
        float im = 0;
        for (int n = 0; n < frameLength; ++n) {
            re += frame[n] * c[n];
            im += frame[n] * s[n];
        }
        features[tone] =
            static_cast<float>((static_cast<double>(re) * re + static_cast<double>(im) * im) / norm);
    }
}

int ToneSpeech::frameSymbol(const float* features) {
    if (features[voicedIndex] < 0.5f) {
        return -1;
    }
    const float* low = features;
    const float* high = features + toneGroupSize;
    const auto lowTone = std::max_element(low, low + toneGroupSize) - low;
    const auto highTone = std::max_element(high, high + toneGroupSize) - high;
    const int symbol = static_cast<int>(lowTone * toneGroupSize + highTone);
    // Symbols 140 to 143 have no character and read as silence.
    return symbol < symbolCount() ? symbol : -1;
}

// The gap state carries over between calls, so frames must come in order, and a reader reused for
// another stream needs a reset first.
std::optional<ToneSpeech::Reader::Token> ToneSpeech::Reader::read(const float* features) {
    const int symbol = frameSymbol(features);
    if (symbol < 0) {
        afterGap_ = true;
        return std::nullopt;
    }
    const Token token{symbol, afterGap_};
    afterGap_ = false;
    return token;
}

std::string ToneSpeech::decode(std::span<const float> samples) {
    std::string text;
    Reader reader;
    float features[featureDimension];
    // Adding on the left matters: subtracting frameLength from an unsigned size would wrap around
    // for audio shorter than a frame.
    for (size_t at = 0; at + frameLength <= samples.size(); at += frameLength) {
        frameFeatures(samples.data() + at, features);
        if (const auto token = reader.read(features)) {
            // The first token also starts a word, so the empty test keeps the text from opening
            // with a space.
            if (token->startsWord && !text.empty()) {
                text += ' ';
            }
            text += symbolText(token->symbol);
        }
    }
    return text;
}

} // namespace marlet::tone
