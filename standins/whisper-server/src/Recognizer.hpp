#pragma once

#include "Answer.hpp"
#include "FaultScript.hpp"
#include "tone/ToneTranscript.hpp"

#include <optional>
#include <string>

namespace marlet::standins::whisper {

// Turns what the tone codec heard into the server's answer. The language is the request's, else
// the server's, else the script's: Latin words are English, Cyrillic words Arabic (written with
// ScriptMaps) unless the language is Russian; the majority of letters decides. Every phrase is a
// segment and every word keeps its frames' times. With the silence gate on, silence is no text.
class Recognizer {
public:
    struct Settings {
        std::string serverLanguage = "auto"; // the -l option
        bool silenceGate = false;
    };

    explicit Recognizer(Settings settings) : settings_(std::move(settings)) {}

    // `language`: the request's "language" field, when it has one.
    Answer recognize(const tone::ToneTranscript& heard, const std::optional<std::string>& language,
                     const Faults& faults) const;

private:
    Settings settings_;
};

} // namespace marlet::standins::whisper
