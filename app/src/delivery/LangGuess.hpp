#pragma once

#include "platform/foundation/RawValues.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// A script and language guess over the letters of a text: Russian, another Cyrillic language,
// Latin, another script, or too short or mixed to say. Pure apart from the word-form lookups.
class LangGuess {
public:
    enum class Verdict { ru, cyrillicNotRu, latin, other, unknown };

    LangGuess() = delete;

    // `dictionary`: whether the Russian word-form list takes part (callers pass `dictionaryAvailable`).
    static Verdict verdict(std::string_view text, bool dictionary);
    static bool dictionaryAvailable();
    // Russian writes the hard sign only before е, ё, ю or я.
    static bool hasForeignHardSign(std::string_view text);
};

inline constexpr platform::RawValues<LangGuess::Verdict, 5> langGuessVerdictNames{{{
    {LangGuess::Verdict::ru, "ru"},
    {LangGuess::Verdict::cyrillicNotRu, "cyrillicNotRu"},
    {LangGuess::Verdict::latin, "latin"},
    {LangGuess::Verdict::other, "other"},
    {LangGuess::Verdict::unknown, "unknown"},
}}};

} // namespace marlet
