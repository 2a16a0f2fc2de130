#include "dictation/WhisperRequestTerms.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet::WhisperRequest {
namespace {

bool isBreak(char32_t c) {
    return c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

std::vector<std::string> splitTerms(std::string_view text) {
    std::vector<std::string> terms;
    std::u32string piece;
    auto flush = [&] {
        const std::string whole = platform::Text::toUtf8(piece);
        if (const auto term = platform::Text::trimmed(std::string_view(whole)); !term.empty()) {
            terms.emplace_back(term);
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

} // namespace marlet::WhisperRequest
