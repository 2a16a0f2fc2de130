#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The recognition vocabulary: terms and phrases the recognisers should expect. It is read by the
// dictation's prompt and preparation, and by the layout switcher's word lists, so it sits below both.
// Read from the standard settings on every call.
namespace DictationSettings {

inline constexpr std::string_view customVocabularyKey = "customVocab";
// A list of terms, as the Dictionary page shows and edits it: each entry a word or a name, never a
// heading or a sentence's pieces.
inline constexpr std::string_view defaultCustomVocabulary =
    "ChatGPT, Gemini, Linear, Figma, Recraft, Veo, TestFlight, Marlet, Telegram, HTML, iOS, ARR, CAC, LTV, "
    "ASO, paywall";

// The stored text; the default text while none is stored (an empty text stays empty).
std::string customVocabulary();
void setCustomVocabulary(const std::string& text);

} // namespace DictationSettings
} // namespace marlet
