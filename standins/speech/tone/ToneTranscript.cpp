#include "ToneTranscript.hpp"

#include "ToneGrid.hpp"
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

// The symbol of the frame that starts at `start`, zeros standing in where it lies outside the
// audio; -1 for a silent or unclear frame, or one of which less than half lies in the audio.
int symbolAt(const std::vector<float>& audio, long start) {
    float features[ToneSpeech::featureDimension];
    if (!ToneGrid::frameFeatures(audio, start, features)) {
        return -1;
    }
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
    const long phase = ToneGrid::phase(audio);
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
