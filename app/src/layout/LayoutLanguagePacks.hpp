#pragma once

#include "layout/DeadKeyTable.hpp"
#include "layout/LayoutLanguagePack.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "layout/WordTable.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutPackContext;

// The language packs (Ukrainian, Greek and, behind the Arabic pilot, Arabic): which are in play on
// this machine, which source types a pack language and which language a typed word belongs to.
// Every lookup goes through the active packs only. Shared caches are guarded by one lock; nothing
// slow runs under it.
namespace LayoutLanguagePacks {

using SourceIDs = TypingFixLanguages::SourceIDs;

// The packs with an enabled input source, in pack order, and whether a Russian layout is enabled.
struct Machine {
    std::vector<std::string> packs;
    bool russian = false;
    bool operator==(const Machine&) const = default;
};

const LayoutLanguagePack& ukrainian();
const LayoutLanguagePack& greek();
const LayoutLanguagePack& arabic();
const std::vector<LayoutLanguagePack>& basePacks();
// The base packs, and the pilot packs while the Arabic pilot is on; fixed for the process.
const std::vector<LayoutLanguagePack>& packs();
const SourceIDs& allSourceIDs();
const std::set<std::string, std::less<>>& deadKeyLanguages();
// Arabic words written in Latin letters, left to the ordinary evaluator.
const LayoutText::Set& romanizedArabicWords();

const LayoutLanguagePack* pack(std::string_view language);
std::optional<std::string> languageForSourceID(const std::optional<std::string>& id);

// Enabled input sources, cached until the system reports a change of them.
SourceIDs enabledSourceIDs();
Machine machineForSources(const SourceIDs& enabled);
// The machine of the enabled sources; empty while the compose stage is active or in a contract
// test run (MARLET_CONTRACT_TEST_RUNTIME=1).
Machine currentMachine();
// The machine the switcher works with: empty while a harness drives it.
Machine machine(const LayoutPackContext& context);

// The source to select for a pack language: the only enabled one; of several, the selected one,
// else the remembered one, else the first; with none enabled, the pack's first source.
std::optional<std::string> sourceIDForLanguage(std::string_view language);
// "layoutPackSource.<lang>"
std::string sourceKey(std::string_view language);

bool isOnPackSource(const LayoutPackContext& context);
// "en", then "ru" when a Russian layout is enabled, then the packs; none without packs. Remembers
// the switcher's source when it types a pack.
std::optional<std::vector<std::string>> languagesInPlay(const LayoutPackContext& context);

// Which pack's alphabet a word is written in: each letter is claimed by the first of the
// non-Cyrillic packs among `languages` whose alphabet holds it or its base letter.
struct AlphabetAnswer {
    enum class Kind { language, noLanguage, noAnswer };
    Kind kind = Kind::noAnswer;
    std::string language; // for `language`
};
AlphabetAnswer alphabetLanguage(std::string_view word, const std::vector<std::string>& languages);

std::optional<std::string> languageOfWord(std::string_view word, const LayoutPackContext& context);
std::optional<std::string> cyrillicLanguage(const std::vector<std::string>& packs, bool russian,
                                            const LayoutPackContext& context);
std::optional<std::string> wordLanguageForKeepRules(std::string_view word,
                                                    const std::vector<std::string>& packs, bool russian,
                                                    const LayoutPackContext& context);
std::optional<std::string> conversionTarget(std::string_view from, const LayoutPackContext& context);

// The dead-key table of a pack source, built once per source from its key layout data; empty for
// other sources and for layouts without dead keys.
std::shared_ptr<const DeadKeyTable> deadKeyTable(std::string_view sourceID);

// --- Word lists ("<lang>_freq.tsv") and the pack source memory.
using Lexicon = WordTable<std::int64_t>;

// The pack's word list, read once per language and process; a missing or unreadable list is
// empty and logged once with a MISSING tail.
std::shared_ptr<const Lexicon> loadLexicon(std::string_view language, const std::filesystem::path& folder);
// Composed, lower-cased, word signs as "'", and a final σ as ς where the typed word ended in Σ.
std::string lookupKey(std::string_view word, const LayoutLanguagePack& pack);
// The first 2, 3 and 4 characters of the list's words.
std::shared_ptr<const WordSet> lexiconPrefixes(std::string_view language,
                                               const std::filesystem::path& folder);
// The sum of a table's counts, at least 1, cached per language.
std::int64_t lexiconTotal(const Lexicon& table, std::string_view language);
// Remembers the source as its pack's, and stores it under `sourceKey` when it is new or changed.
void rememberSource(std::string_view sourceID);
bool isWordListLoaded(std::string_view language);
bool hasArabicWordList(const LayoutPackContext& context);
// Empties the word lists, their beginnings and their totals.
void resetCaches();

} // namespace LayoutLanguagePacks
} // namespace marlet
