/*
 * Builds the multipart body of a recognition request and decides whether an empty answer earns a
 * second one without the prompt. The functions keep no state: the caller makes a boundary, hands
 * it in with the fields, and strips the prompt fields itself when a retry is due.
 */
#include "recognition/WhisperRequest.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/MultipartBody.hpp"

namespace marlet::WhisperRequest {
namespace {

// 3 s of 16 kHz mono 16-bit PCM: shorter recordings are not asked twice.
constexpr std::int64_t retryFloorBytes = 96'000;

} // namespace

std::string multipartBody(std::string_view boundary, std::string_view filename, std::string_view audio,
                          const Fields& fields) {
    platform::MultipartBody body{std::string(boundary)};
    body.addFile("file", filename, "audio/wav", audio);
    for (const auto& [name, value] : fields) {
        body.addField(name, value);
    }
    return std::move(body).bytes();
}

std::string boundary(std::string_view prefix) {
    return std::string(prefix) + platform::Crypto::uuidString();
}

Fields fieldsWithoutPrompt(const Fields& fields) {
    Fields kept;
    for (const auto& field : fields) {
        if (field.first != "prompt" && field.first != "carry_initial_prompt") {
            kept.push_back(field);
        }
    }
    return kept;
}

bool shouldRetryEmptyAnswer(const std::optional<std::string>& retryMarker, std::int64_t pcmBytes,
                            std::string_view cleanedText, std::string_view rawSegmentText,
                            bool transportFailed) {
    // A marker that is present, even an empty string, rules out another round, so a retry cannot
    // loop. The size test is strict: exactly 96,000 bytes is not retried.
    return !retryMarker && cleanedText.empty() && rawSegmentText.empty() && !transportFailed &&
           pcmBytes > retryFloorBytes;
}

} // namespace marlet::WhisperRequest
