#pragma once

// Whisper answers replayed through the pipeline: the Whisper model chosen, English spoken, and an
// empty editor in front.

#include "dictation/tests/DictationPipelineReplayTest.hpp"

#include <string>

namespace marlet::testing {

class DictationPipelineReplayWhisperTest : public DictationPipelineReplayTest {
protected:
    DictationPipelineReplayWhisperTest() {
        model = modelOf(ASREngine::whisper);
        language = "en";
    }

    // The server's answer of `text` with one segment and a confident language.
    static std::string scriptedAnswer(const std::string& text) {
        return platform::Json{
            {"text", text},
            {"language", "en"},
            {"detected_language_probability", 0.98},
            {"segments", {{{"text", text}, {"no_speech_prob", 0.01}, {"words", platform::Json::array()}}}}}
            .dump();
    }

    Editor editor = editorWith("");
};

} // namespace marlet::testing
