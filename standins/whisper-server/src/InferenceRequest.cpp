/*
 * Turns a multipart HTTP request into decoded audio, an answer format and the text fields, or into
 * the reason for refusing it. The checks run in a fixed order and the first failure is the one
 * reported: body type, file part, audio, response_format, language. Text that came from the client
 * goes through clientText before it enters a message.
 */
#include "InferenceRequest.hpp"

#include "ServerLog.hpp"

#include <algorithm>
#include <httplib.h>

namespace marlet::standins::whisper {

namespace {

// "auto", or a code of two or three lower-case letters as Whisper names its languages.
bool isLanguage(std::string_view language) {
    // Only the shape is checked, not a list of languages, so "xyz" passes while "EN" and "en-US"
    // do not.
    return language == "auto" || (language.size() >= 2 && language.size() <= 3 &&
                                  std::ranges::all_of(language, [](char c) { return c >= 'a' && c <= 'z'; }));
}

} // namespace

std::optional<std::string> InferenceRequest::field(const std::string& name) const {
    const auto it = form.fields.find(name);
    return it == form.fields.end() ? std::nullopt : std::optional(it->second);
}

std::expected<InferenceRequest, std::string> InferenceRequest::parse(const httplib::Request& request) {
    if (!request.is_multipart_form_data()) {
        return std::unexpected("not a multipart/form-data body");
    }
    InferenceRequest out;
    // Points into the request, which outlives this call. Of several parts named "file" the last
    // one wins, as it does for repeated fields.
    const httplib::MultipartFormData* file = nullptr;
    for (const auto& [name, part] : request.files) {
        if (name == "file") {
            file = &part;
        } else {
            out.form.fields[name] = part.content;
        }
    }
    if (file == nullptr) {
        return std::unexpected("no \"file\" part");
    }
    out.form.file = file->filename;
    out.fileBytes = file->content.size();
    auto audio = tone::ToneWave::read(file->content);
    if (!audio) {
        return std::unexpected("the file part " + clientText(file->filename) +
                               " is not usable audio: " + clientText(audio.error(), 128));
    }
    out.audio = std::move(*audio);
    // An absent field becomes an empty string and is refused like any unknown format, so clients
    // have to send response_format.
    const std::string format = out.field("response_format").value_or("");
    if (format != "text" && format != "verbose_json") {
        return std::unexpected("response_format must be text or verbose_json, not \"" + clientText(format) +
                               "\"");
    }
    // The language may be left out, but a field sent empty is refused.
    if (const auto language = out.field("language"); language && !isLanguage(*language)) {
        return std::unexpected("language must be auto or a language code, not \"" + clientText(*language) +
                               "\"");
    }
    out.format = format == "text" ? Format::text : Format::verboseJson;
    return out;
}

} // namespace marlet::standins::whisper
