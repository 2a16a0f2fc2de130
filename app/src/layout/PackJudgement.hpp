#pragma once

#include "layout/LayoutText.hpp"
#include "layout/PackVerdict.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutPackContext;

// Judgement of single words for the language packs: whether a text is a word of a language,
// which reading of a typed token should replace it, whether a live flip must wait for a pack
// language, and which Cyrillic language the person is writing. Runs on the caller's thread.
namespace LayoutLanguagePacks {

// "en" and "ru" by the switcher's word sources, a pack language by its word list (the strict test
// with the short-word floors), anything else no.
bool isWord(std::string_view text, std::string_view language, bool strict, const LayoutPackContext& context);
bool spellCheckerAccepts(std::string_view lowercasedWord, const LayoutPackContext& context);
bool isSoloWord(std::string_view character, std::string_view language);
// 2 to 4 letters, all capitals.
bool isAbbreviation(std::string_view text);
std::size_t coreLength(std::string_view text);

PackVerdict judgeReadings(std::string_view word, std::string_view from,
                          const std::vector<std::string>& candidates, const LayoutText::Set& signs,
                          const PackDecision& decision);
// A short English word loses to its pack reading only when the reading is `twinRatio` times more
// frequent in its own list.
bool twinWins(std::string_view typed, std::string_view typedLanguage, std::string_view reading,
              std::string_view readingLanguage, const LayoutPackContext& context);
// True: do not flip the word being typed now, a pack language may be meant.
bool holdsLiveFlip(std::string_view word, std::string_view from, const LayoutPackContext& context);
// While the Arabic pilot is on: no word is flipped live into or out of Arabic, and on a machine
// with the Arabic layout the packs' hold decides.
bool keepsArabicWord(std::string_view core, std::string_view language, std::string_view target,
                     const LayoutPackContext& context);
bool readingHasKnownBeginning(std::string_view reading, std::string_view packLanguage,
                              const LayoutPackContext& context);
// The Cyrillic language the word is typed in, when exactly one Cyrillic language knows it by a
// letter of its own: the packs prefer it for the words after it.
std::optional<std::string> cyrillicLanguageOfWord(std::string_view word, std::string_view from,
                                                  const std::vector<std::string>& packs, bool russian,
                                                  const LayoutPackContext& context);
bool otherCyrillicReadingIsWord(std::string_view word, std::string_view from,
                                const std::vector<std::string>& languages, const LayoutPackContext& context);
bool englishReadingIsWord(std::string_view word, std::string_view from, const LayoutPackContext& context);
bool nonCyrillicPackReadingIsWord(std::string_view word, const std::vector<std::string>& packs,
                                  const LayoutPackContext& context);

} // namespace LayoutLanguagePacks
} // namespace marlet
