#include "recognition/WhisperRequest.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/MultipartBody.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::WhisperRequest {
namespace {

// 3 s of 16 kHz mono 16-bit PCM: shorter recordings are not asked twice.
constexpr std::int64_t retryFloorBytes = 96'000;

bool isBreak(char32_t c) {
    return c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string trimmed(const std::u32string& piece) {
    std::size_t begin = 0;
    std::size_t end = piece.size();
    while (begin < end && platform::Text::isWhitespace(piece[begin])) {
        ++begin;
    }
    while (end > begin && platform::Text::isWhitespace(piece[end - 1])) {
        --end;
    }
    return platform::Text::toUtf8(std::u32string_view(piece).substr(begin, end - begin));
}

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

std::vector<std::string> splitTerms(std::string_view text) {
    std::vector<std::string> terms;
    std::u32string piece;
    auto flush = [&] {
        if (auto term = trimmed(piece); !term.empty()) {
            terms.push_back(std::move(term));
        }
        piece.clear();
    };
    for (char32_t c : platform::Text::codePoints(text)) {
        if (c == U',' || isBreak(c)) {
            flush();
        } else {
            piece.push_back(c);
        }
    }
    flush();
    return terms;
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
    return !retryMarker && cleanedText.empty() && rawSegmentText.empty() && !transportFailed &&
           pcmBytes > retryFloorBytes;
}

} // namespace marlet::WhisperRequest
