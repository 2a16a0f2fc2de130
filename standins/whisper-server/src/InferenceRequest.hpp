#pragma once

#include "FaultScript.hpp"
#include "tone/ToneWave.hpp"

#include <expected>
#include <optional>
#include <string>

namespace httplib {
struct Request;
}

namespace marlet::standins::whisper {

// One POST /inference: the multipart form's "file" part, a 16-bit mono PCM WAVE file at any rate,
// and its text fields.
struct InferenceRequest {
    enum class Format { text, verboseJson };

    FaultScript::Request form; // the file part's name and the fields
    size_t fileBytes = 0;
    tone::ToneWave::Audio audio;
    Format format = Format::text;

    std::optional<std::string> field(const std::string& name) const;

    // The request, or why it is a bad one.
    static std::expected<InferenceRequest, std::string> parse(const httplib::Request& request);
};

} // namespace marlet::standins::whisper
