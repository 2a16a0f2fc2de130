#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The recognition vocabulary: terms and phrases the recognisers should expect. It is read by the
// dictation's prompt and preparation, and by the layout switcher's word lists, so it sits below both.
// Read from the standard settings on every call.
namespace DictationSettings {

inline constexpr std::string_view customVocabularyKey = "customVocab";
inline constexpr std::string_view defaultCustomVocabulary =
    "Инструменты: ChatGPT, Gemini, Linear, Figma, Recraft, Veo, TestFlight, Marlet, Telegram, HTML, iOS. "
    "Метрики: ARR, CAC, LTV, ASO, paywall. Сделай, посмотри и скажи. Что дальше?";

// The stored text; the default text while none is stored (an empty text stays empty).
std::string customVocabulary();
void setCustomVocabulary(const std::string& text);

} // namespace DictationSettings
} // namespace marlet
