#include "recognition/WhisperSubtitleCredit.hpp"

#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::WhisperSubtitleCredit {
namespace {

constexpr std::size_t russianCreditMaximumWords = 8;

// A "subtitles" word, an optional separator and "by" word, then one or two tokens in capitals.
constexpr std::string_view anyLanguageCredit =
    R"(^(?i:υπότιτλοι|υποτιτλισμός|субтитры|subtitles|sous-titres|untertitel|sottotitoli|subtítulos|legendas|napisy|ondertiteling|altyazı|phụ đề|字幕)\s*[:：\-–—]?\s*(?:(?i:by|par|von|por|di|da|przez|door|tarafından|bởi)\s+)?[\p{Lu}\d][\p{Lu}\d._\-]*(?:\s+[\p{Lu}\d][\p{Lu}\d._\-]*)?[.!]?$)";

// A subtitle editor's or proof-reader's credit, subtitles "made by" someone, or the handle of the
// one subtitle author Whisper keeps reproducing.
constexpr std::string_view russianCredit =
    R"(^(?:[А-ЯЁ]\.\s*[А-ЯЁ][а-яё]+\s+)?(?:[Рр]едактор субтитров|[Кк]орректор)\s*[:—-]?\s*[А-ЯЁ]\.\s*[А-ЯЁ][а-яё]+(?:\s+[Кк]орректор\s*[:—-]?\s*[А-ЯЁ]\.\s*[А-ЯЁ][а-яё]+)?\.?$)"
    R"(|^[Сс]убтитры (?:сделал|создавал|делал|подготовил)\s+(?:[A-Za-z][A-Za-z0-9_]+|[А-ЯЁ]\.\s*[А-ЯЁ][а-яё]+)\.?$)"
    R"(|(?i:dima\s?torzok))";

// Both patterns are constants of this file: one that failed to compile is a fault of the build.
const platform::Regex& anyLanguagePattern() {
    static const platform::Regex compiled = platform::Regex::compile(anyLanguageCredit).value();
    return compiled;
}

const platform::Regex& russianPattern() {
    static const platform::Regex compiled = platform::Regex::compile(russianCredit).value();
    return compiled;
}

} // namespace

std::size_t wordCount(std::string_view text) {
    std::size_t count = 0;
    bool inWord = false;
    for (char32_t c : platform::Text::codePoints(text)) {
        const bool space = platform::Text::isWhitespace(c);
        if (!space && !inWord) {
            ++count;
        }
        inWord = !space;
    }
    return count;
}

bool isSubtitleCredit(std::string_view text) {
    if (anyLanguagePattern().matchesWhole(text)) {
        return true;
    }
    return wordCount(text) <= russianCreditMaximumWords && russianPattern().hasMatch(text);
}

} // namespace marlet::WhisperSubtitleCredit
