/*
 * Builds the two payloads of a meeting's Whisper request, the text fields and the WAV bytes,
 * without keeping any state.
 */
#include "meetings/transcription/MeetingWhisperForm.hpp"

#include "common/RecognitionLanguage.hpp"
#include "dictation/WavHeader.hpp"

namespace marlet::MeetingTranscriber {

WhisperRequest::Fields formFields(bool vad, const std::optional<std::string>& language) {
    WhisperRequest::Fields fields = {
        {"response_format", "verbose_json"}, {"temperature", "0"}, {"beam_size", "5"}};
    if (vad) {
        fields.emplace_back("vad_threshold", "0.5");
    }
    // A given language wins over the forced one, even when it is "auto", which is expressed by
    // leaving the field out.
    const auto code = language ? language : RecognitionLanguage::forcedCode();
    if (code && *code != RecognitionLanguage::automatic) {
        fields.emplace_back("language", *code);
    }
    return fields;
}

std::string wavData(std::string_view pcm) {
    return wavHeader(static_cast<std::int64_t>(pcm.size())).value_or(std::string()) + std::string(pcm);
}

} // namespace marlet::MeetingTranscriber
