#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The clean-up of the texts the Whisper server answers with.
namespace WhisperText {

// Endings Whisper invents from the captions it learnt on: a sign-off, a link, a subtitle credit.
inline constexpr std::string_view thanksTailPattern =
    R"((?i)\s*(спасибо за просмотр|спасибо за внимание|продолжение следует|thanks for watching)[.!…]*\s*$)";
inline constexpr std::string_view linkTailPattern =
    R"((?i)\s*(for more information\s*,?\s*(please\s+)?visit|learn more at|more information is available at)\s+(https?://|www\.)?\S+[.!…]*\s*$)";
inline constexpr std::string_view subtitleCreditPattern =
    R"((?i)\s*([А-ЯЁ]\.\s*[А-ЯЁ][а-яё]+\s+)?(редактор субтитров|корректор|субтитры)\s*[:—-]?\s*([А-ЯЁ]\.\s*)?[А-ЯЁ][а-яё]+\s*$)";

// The text without tags, noise and invented endings, its white space collapsed and trimmed; empty
// when no letter or digit is left.
std::string clean(std::string_view text);

} // namespace WhisperText

// The text is nothing but one of the phrases Whisper hears in silence.
bool isWhisperHallucination(std::string_view text);

} // namespace marlet
