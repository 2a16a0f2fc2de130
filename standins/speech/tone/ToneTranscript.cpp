#include "ToneTranscript.hpp"

#include "ToneResampler.hpp"
#include "ToneSpeech.hpp"

#include <algorithm>

namespace marlet::tone {

namespace {

constexpr int frameLength = ToneSpeech::frameLength;
constexpr int toneGroupSize = ToneSpeech::toneGroupSize;
// A clean character frame puts about half its power in each of its two tones; a frame below this
// in either group is noise or a blur of neighbours, not a character.
constexpr float leastToneShare = 0.1f;

// The energy of audio[from, to) folded onto one frame of the grid that starts at sample 0.
std::vector<double> foldedEnergy(const std::vector<float>& audio, size_t from, size_t to) {
    std::vector<double> folded(frameLength, 0.0);
    for (size_t i = from; i < to; ++i) {
        folded[i % frameLength] += static_cast<double>(audio[i]) * audio[i];
    }
    return folded;
}

// The grid point of folded energy: where the energy, weighted by how far the fades take the level
// down, is least.
long deepestDip(const std::vector<double>& folded) {
    constexpr int fade = frameLength / ToneSpeech::fadeDivisor;
    std::vector<double> weights; // for the samples fade before .. fade after a grid point
    for (int d = -fade; d < fade; ++d) {
        const double gain = ToneSpeech::fade(d < 0 ? -d - 1 : d, frameLength);
        weights.push_back(1 - gain * gain);
    }
    long best = 0;
    double least = 0;
    for (long j = 0; j < frameLength; ++j) {
        double dip = 0;
        for (int i = 0; i < 2 * fade; ++i) {
            dip += weights[i] * folded[static_cast<size_t>((j + i - fade + frameLength) % frameLength)];
        }
        if (j == 0 || dip < least) {
            least = dip;
            best = j;
        }
    }
    return best;
}

// Where in 0 .. frameLength - 1 the frame grid lies. Folded onto one frame, the audio's energy dips
// where every character fades out and the next fades in. A frame cut by the start or end of the
// audio fades only one way and would pull the dip aside, so the grid found in all of the audio is
// found again in its whole frames alone.
long gridPhase(const std::vector<float>& audio) {
    const long rough = deepestDip(foldedEnergy(audio, 0, audio.size()));
    const size_t wholeFrames = (audio.size() - std::min<size_t>(rough, audio.size())) / frameLength;
    if (wholeFrames == 0) {
        return rough;
    }
    return deepestDip(foldedEnergy(audio, rough, rough + wholeFrames * frameLength));
}

// The symbol of the frame that starts at `start`, zeros standing in where it lies outside the
// audio; -1 for a silent or unclear frame, or one of which less than half lies in the audio.
int symbolAt(const std::vector<float>& audio, long start) {
    float frame[frameLength] = {};
    const long from = std::max(start, 0L);
    const long to = std::min(start + frameLength, static_cast<long>(audio.size()));
    if (to - from < frameLength / 2) {
        return -1;
    }
    std::copy(audio.begin() + from, audio.begin() + to, frame + (from - start));
    float features[ToneSpeech::featureDimension];
    ToneSpeech::frameFeatures(frame, features);
    const int symbol = ToneSpeech::frameSymbol(features);
    const float low = *std::max_element(features, features + toneGroupSize);
    const float high = *std::max_element(features + toneGroupSize, features + 2 * toneGroupSize);
    return low >= leastToneShare && high >= leastToneShare ? symbol : -1;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (const auto& piece : pieces) {
        out += (out.empty() ? "" : " ") + piece;
    }
    return out;
}

} // namespace

std::string ToneTranscript::Word::text() const {
    std::string out;
    for (const auto& c : characters) {
        out += c.text;
    }
    return out;
}

std::string ToneTranscript::Phrase::text() const {
    std::vector<std::string> texts;
    for (const auto& word : words) {
        texts.push_back(word.text());
    }
    return joined(texts);
}

std::string ToneTranscript::text() const {
    std::vector<std::string> texts;
    for (const auto& phrase : phrases) {
        texts.push_back(phrase.text());
    }
    return joined(texts);
}

std::expected<ToneTranscript, std::string> ToneTranscript::read(std::span<const float> samples,
                                                                int sampleRate) {
    if (sampleRate <= 0) {
        return std::unexpected("sample rate must be positive");
    }
    const std::vector<float> audio = ToneResampler::to16k(samples, sampleRate);
    ToneTranscript transcript;
    transcript.duration = static_cast<double>(samples.size()) / sampleRate;
    const auto seconds = [&](long sample) {
        return std::clamp(static_cast<double>(sample) / ToneSpeech::sampleRate, 0.0, transcript.duration);
    };

    Phrase phrase;
    Word word;
    int silentFrames = 0;
    const long phase = gridPhase(audio);
    for (long start = phase == 0 ? 0 : phase - frameLength; start < static_cast<long>(audio.size());
         start += frameLength) {
        const int symbol = symbolAt(audio, start);
        if (symbol >= 0) {
            word.characters.push_back(
                {ToneSpeech::symbolText(symbol), seconds(start), seconds(start + frameLength)});
            silentFrames = 0;
            continue;
        }
        if (!word.characters.empty()) {
            phrase.words.push_back(std::move(word));
            word = {};
        }
        if (++silentFrames == phraseGapFrames && !phrase.words.empty()) {
            transcript.phrases.push_back(std::move(phrase));
            phrase = {};
        }
    }
    if (!word.characters.empty()) {
        phrase.words.push_back(std::move(word));
    }
    if (!phrase.words.empty()) {
        transcript.phrases.push_back(std::move(phrase));
    }
    return transcript;
}

} // namespace marlet::tone
