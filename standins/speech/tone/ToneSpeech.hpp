#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tone {

// "Tone speech": text carried as audio. Each character is one frame of two simultaneous tones (a
// low and a high one, 12 x 12 pairs); a silent frame separates words and a longer silence
// separates phrases. A frame is judged on its own, so any cut of the audio on the frame grid
// decodes to the same characters as the whole.
class ToneSpeech {
public:
    static constexpr int sampleRate = 16000;
    static constexpr int frameLength = 1280; // samples at 16 kHz (80 ms)
    static constexpr int toneGroupSize = 12;
    // Features of one frame: the power of each of the 24 tones, then the voiced mark (0 or 1).
    static constexpr int featureDimension = 2 * toneGroupSize + 1;
    // A character frame fades in and out over this share of its length.
    static constexpr int fadeDivisor = 16;

    struct Options {
        int sampleRate = ToneSpeech::sampleRate; // 16000 or a multiple of it (48000)
        double level = 0.5;                      // peak amplitude of a character frame
        int leadFrames = 2;                      // silence before the first character
        int trailFrames = 2;                     // silence after the last character
        int wordGapFrames = 1;
        int phraseGapFrames = 6; // a line break in the text
        int voice = 0;           // a speaker's chord under the characters (ToneVoice), 0 for none
    };

    // The gain of a character frame `edge` samples from its nearer end, out of `frameLength` samples.
    static double fade(int edge, int frameLength);

    // The characters tone speech carries, in symbol order.
    static std::u32string_view alphabet();
    static int symbolCount();
    static int symbolOf(char32_t c); // -1 when not carried
    static std::string symbolText(int symbol);

    // The audio of `text` (UTF-8): spaces and tabs part words, a line break parts phrases.
    static std::expected<std::vector<float>, std::string> encode(std::string_view text,
                                                                 const Options& options);
    static std::expected<std::vector<float>, std::string> encode(std::string_view text);
    // The text a decoder gives back for `text`: words joined by single spaces.
    static std::string canonicalText(std::string_view text);

    // Features of one 16 kHz frame of `frameLength` samples.
    static void frameFeatures(const float* frame, float* features);
    // The symbol the features of one frame stand for, or -1 for a silent frame.
    static int frameSymbol(const float* features);

    // Follows the frames of one stream in order and tells which start a word.
    class Reader {
    public:
        struct Token {
            int symbol;
            bool startsWord;
        };
        // The character of one frame, or none for a silent frame.
        std::optional<Token> read(const float* features);
        void reset() { afterGap_ = true; }

    private:
        bool afterGap_ = true;
    };

    // The whole-audio decode: frames from the first sample on, a trailing part frame dropped.
    static std::string decode(std::span<const float> samples);
};

} // namespace marlet::tone
