#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

namespace marlet::tone {

// What a recording of tone speech says, with the time of every character: read from audio at any
// sample rate whose first sample may lie anywhere on or off the frame grid (ToneGrid), as crops and
// windows of a longer recording do. A frame cut by the start or end of the audio counts when at
// least half of it is there.
struct ToneTranscript {
    struct Character {
        std::string text;
        double start = 0; // seconds from the first sample, within the audio
        double end = 0;
    };
    struct Word {
        std::vector<Character> characters; // at least one, on consecutive frames
        std::string text() const;
        double start() const { return characters.front().start; }
        double end() const { return characters.back().end; }
    };
    // Words between two silences of at least `phraseGapFrames`.
    struct Phrase {
        std::vector<Word> words;  // at least one
        std::string text() const; // words joined by single spaces
    };

    static constexpr int phraseGapFrames = 3;

    std::vector<Phrase> phrases;
    double duration = 0; // seconds of audio read

    bool empty() const { return phrases.empty(); }
    // All words joined by single spaces, as ToneSpeech::canonicalText writes the text spoken.
    std::string text() const;

    static std::expected<ToneTranscript, std::string> read(std::span<const float> samples, int sampleRate);
};

} // namespace marlet::tone
