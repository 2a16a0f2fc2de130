#pragma once

#include "platform/foundation/Json.hpp"

#include <string>
#include <string_view>

namespace marlet {

// Whether a whole answer is one of the phrases Whisper invents on silence ("thank you", "...").
bool isWhisperHallucination(std::string_view text);
// Whether a text repeats one word over and over, or says almost nothing but repeats.
bool looksLikeRepetitionLoop(std::string_view text);

// Whisper answers made into the text the app uses: control characters, subtitle credits, sign-offs,
// sound tags and repeated sentences removed, the person's replacements applied. Pure functions; no
// text is the empty text.
namespace WhisperText {

// Endings Whisper invents from the captions it learnt on: a sign-off, a link, a subtitle credit.
inline constexpr std::string_view thanksTailPattern =
    R"((?i)\s*(спасибо за просмотр|спасибо за внимание|продолжение следует|thanks for watching)[.!…]*\s*$)";
inline constexpr std::string_view linkTailPattern =
    R"((?i)\s*(for more information\s*,?\s*(please\s+)?visit|learn more at|more information is available at)\s+(https?://|www\.)?\S+[.!…]*\s*$)";
inline constexpr std::string_view subtitleCreditPattern =
    R"((?i)\s*([А-ЯЁ]\.\s*[А-ЯЁ][а-яё]+\s+)?(редактор субтитров|корректор|субтитры)\s*[:—-]?\s*([А-ЯЁ]\.\s*)?[А-ЯЁ][а-яё]+\s*$)";

std::string clean(std::string_view text);
// Bracketed tags and parenthesised noise words taken out of a line, and the line trimmed.
std::string removeNoiseTags(std::string_view text);
// Empty unless a letter or digit remains.
std::string cleanIfMeaningful(std::string_view text);
std::string segmentsText(const platform::Json& answer, bool dropNoSpeech);
std::string collapseRepeatedSentences(std::string_view text);
std::string sentenceKey(std::string_view text, std::u32string_view trimmed);
// The text of a dictation's verbose_json answer that may be typed.
std::string dictationText(std::string_view answerBytes);
std::string rawSegmentsText(std::string_view answerBytes);
std::string plainText(std::string_view answerBytes);

} // namespace WhisperText
} // namespace marlet
