#pragma once

#include <map>
#include <string>
#include <vector>

namespace marlet::standins::whisper {

// One recognition as the server answers it: segments of timed words, with the language heard.
struct Answer {
    struct Word {
        std::string text; // with its leading space
        double start = 0; // seconds on the request's audio
        double end = 0;
        double probability = 0;
    };
    struct Segment {
        std::vector<Word> words; // at least one
        double noSpeechProbability = 0;
        std::string text() const; // the words one after the other
    };

    std::string language; // a code: "en", "ar", "ru", ...
    double languageProbability = 0;
    std::map<std::string, double> languageProbabilities; // by code
    double duration = 0;                                 // seconds of audio
    std::vector<Segment> segments;

    // The segment texts one after the other.
    std::string text() const;
    // The "text" response format: the text without its leading and trailing blanks.
    std::string plainText() const;
    // The "verbose_json" response format.
    std::string verboseJson() const;
};

} // namespace marlet::standins::whisper
