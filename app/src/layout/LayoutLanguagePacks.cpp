#include "layout/LayoutLanguagePacks.hpp"

#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/ArabicLayoutPilot.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "layout/SystemLayouts.hpp"
#include "layout/WordListFile.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace marlet::LayoutLanguagePacks {
namespace {

using LayoutText::contains;

LayoutText::Set letters(std::string_view text) {
    LayoutText::Set out;
    for (std::string& c : LayoutText::characters(text)) {
        out.insert(std::move(c));
    }
    return out;
}

struct PackTable {
    LayoutLanguagePack ukrainian{"uk",
                                 {"com.apple.keylayout.Ukrainian-PC", "com.apple.keylayout.Ukrainian"},
                                 "uk_freq.tsv",
                                 letters("авзійоуя"),
                                 letters("абвгґдеєжзиіїйклмнопрстуфхцчшщьюя"),
                                 letters("'\u02BC\u2019"),
                                 true,
                                 false,
                                 std::nullopt};
    LayoutLanguagePack greek{"el",
                             {"com.apple.keylayout.Greek", "com.apple.keylayout.GreekPolytonic"},
                             "el_freq.tsv",
                             letters("οηή"),
                             letters("αβγδεζηθικλμνξοπρσςτυφχψωάέήίόύώϊϋΐΰ"),
                             {},
                             false,
                             true,
                             100.0};
    LayoutLanguagePack arabic{"ar",
                              {std::string(ArabicLayoutPilot::arabicSourceID)},
                              "ar_freq.tsv",
                              {},
                              letters("ءآأؤإئابتثجحخدذرزسشصضطظعغفقكلمنهويىة"),
                              {},
                              false,
                              false,
                              std::nullopt};
    std::vector<LayoutLanguagePack> base{ukrainian, greek};
    std::vector<LayoutLanguagePack> pilot{arabic};
    std::vector<LayoutLanguagePack> active;
    SourceIDs allSourceIDs;
    std::set<std::string, std::less<>> deadKeyLanguages;
    LayoutText::Set romanized{"salam",     "salaam",    "marhaba", "habibi", "habibti", "shukran",
                              "inshallah", "mashallah", "yalla",   "wallah", "allah"};

    PackTable() {
        active = base;
        if (ArabicLayoutPilot::isEnabled()) {
            active.insert(active.end(), pilot.begin(), pilot.end());
        }
        for (const LayoutLanguagePack& pack : active) {
            allSourceIDs.insert(pack.sourceIDs.begin(), pack.sourceIDs.end());
            if (pack.deadKeys) {
                deadKeyLanguages.insert(pack.language);
            }
        }
    }
};

// Everything the packs cache, under one plain lock (the pack lock). Values are computed outside
// it and stored under it again; the later store wins.
struct PackState {
    std::mutex mutex;
    std::optional<SourceIDs> enabled;
    std::optional<Machine> machine; // the packs of `enabled`, dropped with it
    platform::NotificationCenter::Token enabledObserver;
    std::map<std::string, std::shared_ptr<const Lexicon>, std::less<>> lexicons;
    std::map<std::string, std::shared_ptr<const WordSet>, std::less<>> prefixes;
    std::map<std::string, std::int64_t, std::less<>> totals;
    std::map<std::string, std::shared_ptr<const DeadKeyTable>, std::less<>> deadKeyTables;
    std::map<std::string, std::string, std::less<>> rememberedSources;
};

const PackTable& table() {
    return platform::Platform::current().shared<PackTable>();
}

PackState& state() {
    return platform::Platform::current().shared<PackState>();
}

bool isCyrillicPack(std::string_view language) {
    const LayoutLanguagePack* found = pack(language);
    return found && found->cyrillic;
}

struct LetterCounts {
    int latin = 0;
    int cyrillic = 0;
};

LetterCounts countLetters(std::string_view word) {
    LetterCounts counts;
    for (const std::string& c : LayoutText::characters(LayoutText::lowercased(word))) {
        std::vector<char32_t> scalars = platform::Text::codePoints(c);
        if (scalars.size() == 1 && scalars[0] >= U'a' && scalars[0] <= U'z') {
            ++counts.latin;
        } else if (!scalars.empty() &&
                   std::ranges::all_of(scalars, [](char32_t s) { return s >= 0x0400 && s <= 0x052F; })) {
            ++counts.cyrillic;
        }
    }
    return counts;
}

std::optional<std::string> currentLanguage(const LayoutPackContext& context) {
    return ManualInputSourceProfileV1::languageForSourceID(context.keyTruth().currentSourceID());
}

std::shared_ptr<const Lexicon> readLexicon(const LayoutLanguagePack& pack,
                                           const std::filesystem::path& folder) {
    auto lexicon = std::make_shared<Lexicon>();
    std::filesystem::path path = folder / pack.lexiconFile;
    // A missing list is told by the count line alone; a damaged one also says why.
    std::optional<WordListFile> file;
    if (platform::Files::exists(path)) {
        file = WordListFile::read(path, "layout/pack: ");
    }
    if (file) {
        std::vector<std::string_view> lines = file->lines();
        lexicon->reserve(lines.size(), file->size());
        std::vector<std::string_view> fields;
        for (std::string_view line : lines) {
            WordListFile::fields(line, fields);
            if (fields.empty()) {
                continue;
            }
            std::optional<std::int64_t> count =
                fields.size() > 1 ? WordListFile::number(fields[1]) : std::nullopt;
            lexicon->insert_or_assign(fields[0], count.value_or(1));
        }
        lexicon->shrinkToFit();
    }
    Log::write("layout/pack: " + pack.language + " word list " + pack.lexiconFile + " - " +
               std::to_string(lexicon->size()) + " words" +
               (lexicon->empty() ? " (MISSING: " + pack.language + " conversion is off)" : ""));
    return lexicon;
}

} // namespace

const LayoutLanguagePack& ukrainian() {
    return table().ukrainian;
}
const LayoutLanguagePack& greek() {
    return table().greek;
}
const LayoutLanguagePack& arabic() {
    return table().arabic;
}
const std::vector<LayoutLanguagePack>& basePacks() {
    return table().base;
}
const std::vector<LayoutLanguagePack>& packs() {
    return table().active;
}
const SourceIDs& allSourceIDs() {
    return table().allSourceIDs;
}
const std::set<std::string, std::less<>>& deadKeyLanguages() {
    return table().deadKeyLanguages;
}
const LayoutText::Set& romanizedArabicWords() {
    return table().romanized;
}

const LayoutLanguagePack* pack(std::string_view language) {
    for (const LayoutLanguagePack& candidate : packs()) {
        if (candidate.language == language) {
            return &candidate;
        }
    }
    return nullptr;
}

std::optional<std::string> languageForSourceID(const std::optional<std::string>& id) {
    if (!id) {
        return std::nullopt;
    }
    for (const LayoutLanguagePack& candidate : packs()) {
        if (contains(candidate.sourceIDs, *id)) {
            return candidate.language;
        }
    }
    return std::nullopt;
}

SourceIDs enabledSourceIDs() {
    PackState& packState = state();
    {
        std::lock_guard lock(packState.mutex);
        if (packState.enabled) {
            return *packState.enabled;
        }
    }
    SourceIDs enabled = TypingFixLanguages::enabledSourceIDs();
    std::lock_guard lock(packState.mutex);
    packState.enabled = enabled;
    if (!packState.enabledObserver) {
        packState.enabledObserver = platform::Desktop::current().inputSources().notificationCenter().observe(
            std::string(platform::InputSources::enabledSourcesChanged),
            [&packState](const platform::Notification&) {
                std::lock_guard clearing(packState.mutex);
                packState.enabled.reset();
                packState.machine.reset();
            });
    }
    return enabled;
}

Machine machineForSources(const SourceIDs& enabled) {
    Machine machine;
    for (const LayoutLanguagePack& candidate : packs()) {
        if (std::ranges::any_of(candidate.sourceIDs,
                                [&](const std::string& id) { return enabled.contains(id); })) {
            machine.packs.push_back(candidate.language);
        }
    }
    machine.russian = std::ranges::any_of(ManualInputSourceProfileV1::russianSourceIDs,
                                          [&](std::string_view id) { return enabled.contains(id); });
    return machine;
}

Machine currentMachine() {
    if (ComposeStage::isActive() ||
        platform::Environment::current().is("MARLET_CONTRACT_TEST_RUNTIME", "1")) {
        return {};
    }
    PackState& packState = state();
    {
        std::lock_guard lock(packState.mutex);
        if (packState.machine) {
            return *packState.machine;
        }
    }
    SourceIDs enabled = enabledSourceIDs();
    Machine machine = machineForSources(enabled);
    std::lock_guard lock(packState.mutex);
    // Kept only while the sources it was made from are still the cached ones.
    if (packState.enabled == enabled) {
        packState.machine = machine;
    }
    return machine;
}

Machine machine(const LayoutPackContext& context) {
    if (context.hasHarnessAttachment()) {
        return {};
    }
    return currentMachine();
}

std::optional<std::string> sourceIDForLanguage(std::string_view language) {
    const LayoutLanguagePack* found = pack(language);
    if (!found) {
        return std::nullopt;
    }
    SourceIDs enabled = enabledSourceIDs();
    std::vector<std::string> candidates;
    std::ranges::copy_if(found->sourceIDs, std::back_inserter(candidates),
                         [&](const std::string& id) { return enabled.contains(id); });
    if (candidates.empty()) {
        return found->sourceIDs.empty() ? std::nullopt : std::optional(found->sourceIDs.front());
    }
    if (candidates.size() == 1) {
        return candidates.front();
    }
    if (auto selected = SystemInputSourcePrefs::selectedSourceID();
        selected && contains(candidates, *selected)) {
        return selected;
    }
    if (auto remembered = platform::Defaults::standard().string(sourceKey(language));
        remembered && contains(candidates, *remembered)) {
        return remembered;
    }
    return candidates.front();
}

std::string sourceKey(std::string_view language) {
    return "layoutPackSource." + std::string(language);
}

bool isOnPackSource(const LayoutPackContext& context) {
    std::optional<std::string> current = context.keyTruth().currentSourceID();
    return !machine(context).packs.empty() && current && allSourceIDs().contains(*current);
}

std::optional<std::vector<std::string>> languagesInPlay(const LayoutPackContext& context) {
    Machine current = machine(context);
    if (current.packs.empty()) {
        return std::nullopt;
    }
    if (std::optional<std::string> source = context.keyTruth().currentSourceID();
        source && allSourceIDs().contains(*source)) {
        rememberSource(*source);
    }
    std::vector<std::string> languages{"en"};
    if (current.russian) {
        languages.emplace_back("ru");
    }
    languages.insert(languages.end(), current.packs.begin(), current.packs.end());
    return languages;
}

AlphabetAnswer alphabetLanguage(std::string_view word, const std::vector<std::string>& languages) {
    std::vector<const LayoutLanguagePack*> scripts;
    for (const std::string& language : languages) {
        if (const LayoutLanguagePack* found = pack(language); found && !found->cyrillic) {
            scripts.push_back(found);
        }
    }
    if (scripts.empty()) {
        return {};
    }
    std::set<std::string> claimants;
    bool unclaimed = false;
    for (const std::string& c : LayoutText::characters(LayoutText::lowercased(word))) {
        if (!LayoutText::isLetter(c)) {
            continue;
        }
        std::string base = platform::Text::fromCodePoint(LayoutText::baseScalar(c));
        auto claimant = std::ranges::find_if(scripts, [&](const LayoutLanguagePack* p) {
            return p->alphabet.contains(c) || p->alphabet.contains(base);
        });
        if (claimant == scripts.end()) {
            unclaimed = true;
        } else {
            claimants.insert((*claimant)->language);
        }
    }
    if (claimants.empty()) {
        return {};
    }
    if (claimants.size() == 1 && !unclaimed) {
        return {AlphabetAnswer::Kind::language, *claimants.begin()};
    }
    return {AlphabetAnswer::Kind::noLanguage, {}};
}

std::optional<std::string> cyrillicLanguage(const std::vector<std::string>& packList, bool russian,
                                            const LayoutPackContext& context) {
    std::vector<std::string> cyrillic;
    std::ranges::copy_if(packList, std::back_inserter(cyrillic), isCyrillicPack);
    std::optional<std::string> current = currentLanguage(context);
    if (current && (*current == "ru" || contains(cyrillic, *current))) {
        return current;
    }
    if (!russian && cyrillic.size() == 1) {
        return cyrillic.front();
    }
    if (context.typing().lastNonEnglishTyped() &&
        contains(cyrillic, *context.typing().lastNonEnglishTyped())) {
        return context.typing().lastNonEnglishTyped();
    }
    if (russian || cyrillic.empty()) {
        return "ru";
    }
    return cyrillic.front();
}

std::optional<std::string> languageOfWord(std::string_view word, const LayoutPackContext& context) {
    Machine current = machine(context);
    if (current.packs.empty()) {
        return std::nullopt;
    }
    AlphabetAnswer byAlphabet = alphabetLanguage(word, current.packs);
    if (byAlphabet.kind == AlphabetAnswer::Kind::language) {
        return byAlphabet.language;
    }
    LetterCounts counts = countLetters(word);
    if (counts.latin == 0 && counts.cyrillic == 0) {
        return std::nullopt;
    }
    if (counts.cyrillic < counts.latin) {
        return "en";
    }
    return cyrillicLanguage(current.packs, current.russian, context);
}

std::optional<std::string> wordLanguageForKeepRules(std::string_view word,
                                                    const std::vector<std::string>& packList, bool russian,
                                                    const LayoutPackContext& context) {
    AlphabetAnswer byAlphabet = alphabetLanguage(word, packList);
    if (byAlphabet.kind == AlphabetAnswer::Kind::language) {
        return byAlphabet.language;
    }
    if (byAlphabet.kind == AlphabetAnswer::Kind::noLanguage) {
        return std::nullopt;
    }
    LetterCounts counts = countLetters(word);
    if (counts.latin > 0 && counts.cyrillic > 0) {
        return std::nullopt;
    }
    if (counts.latin > 0) {
        return "en";
    }
    std::optional<std::string> current = currentLanguage(context);
    if (counts.cyrillic == 0) {
        return current;
    }
    if (current && (*current == "ru" || (contains(packList, *current) && isCyrillicPack(*current)))) {
        return current;
    }
    if (russian) {
        return std::nullopt;
    }
    std::vector<std::string> cyrillic;
    std::ranges::copy_if(packList, std::back_inserter(cyrillic), isCyrillicPack);
    return cyrillic.size() == 1 ? std::optional(cyrillic.front()) : std::nullopt;
}

std::optional<std::string> conversionTarget(std::string_view from, const LayoutPackContext& context) {
    Machine current = machine(context);
    if (current.packs.empty()) {
        return std::nullopt;
    }
    if (from != "en") {
        return "en";
    }
    std::optional<std::string> language = currentLanguage(context);
    if (language && *language != "en" && contains(current.packs, *language) && !isCyrillicPack(*language)) {
        return language;
    }
    if (current.russian || std::ranges::any_of(current.packs, isCyrillicPack)) {
        return cyrillicLanguage(current.packs, current.russian, context);
    }
    return current.packs.front();
}

std::shared_ptr<const DeadKeyTable> deadKeyTable(std::string_view sourceID) {
    static const auto empty = std::make_shared<const DeadKeyTable>();
    if (!allSourceIDs().contains(sourceID)) {
        return empty;
    }
    PackState& packState = state();
    {
        std::lock_guard lock(packState.mutex);
        if (auto it = packState.deadKeyTables.find(sourceID); it != packState.deadKeyTables.end()) {
            return it->second;
        }
    }
    std::shared_ptr<const DeadKeyTable> built = empty;
    if (SystemLayouts::LayoutData data = SystemLayouts::keyLayoutData(sourceID)) {
        if (std::optional<DeadKeyTable> table = DeadKeyTable::build(*data)) {
            built = std::make_shared<const DeadKeyTable>(std::move(*table));
        }
    }
    std::lock_guard lock(packState.mutex);
    packState.deadKeyTables.insert_or_assign(std::string(sourceID), built);
    return built;
}

std::shared_ptr<const Lexicon> loadLexicon(std::string_view language, const std::filesystem::path& folder) {
    PackState& packState = state();
    {
        std::lock_guard lock(packState.mutex);
        if (auto it = packState.lexicons.find(language); it != packState.lexicons.end()) {
            return it->second;
        }
    }
    const LayoutLanguagePack* found = pack(language);
    std::shared_ptr<const Lexicon> lexicon =
        found ? readLexicon(*found, folder) : std::make_shared<Lexicon>();
    std::lock_guard lock(packState.mutex);
    packState.lexicons.insert_or_assign(std::string(language), lexicon);
    return lexicon;
}

std::string lookupKey(std::string_view word, const LayoutLanguagePack& pack) {
    std::string key;
    for (const std::string& c : LayoutText::characters(LayoutText::lowercased(word))) {
        key += pack.wordSigns.contains(c) ? std::string("'") : c;
    }
    constexpr std::string_view capitalSigma = "\u03A3";
    constexpr std::string_view smallSigma = "\u03C3";
    if (word.ends_with(capitalSigma) && key.ends_with(smallSigma)) {
        key.replace(key.size() - smallSigma.size(), smallSigma.size(), "\u03C2");
    }
    return key;
}

std::shared_ptr<const WordSet> lexiconPrefixes(std::string_view language,
                                               const std::filesystem::path& folder) {
    PackState& packState = state();
    {
        std::lock_guard lock(packState.mutex);
        if (auto it = packState.prefixes.find(language); it != packState.prefixes.end()) {
            return it->second;
        }
    }
    auto prefixes = std::make_shared<WordSet>();
    for (const auto& [word, count] : *loadLexicon(language, folder)) {
        std::vector<std::string> chars = LayoutText::characters(word);
        std::string beginning;
        for (std::size_t i = 0; i < chars.size() && i < 4; ++i) {
            beginning += chars[i];
            if (i >= 1) {
                prefixes->insert(beginning);
            }
        }
    }
    prefixes->shrinkToFit();
    std::lock_guard lock(packState.mutex);
    packState.prefixes.insert_or_assign(std::string(language), prefixes);
    return prefixes;
}

std::int64_t lexiconTotal(const Lexicon& frequencies, std::string_view language) {
    PackState& packState = state();
    {
        std::lock_guard lock(packState.mutex);
        if (auto it = packState.totals.find(language); it != packState.totals.end()) {
            return it->second;
        }
    }
    std::int64_t total = 0;
    for (const auto& [word, count] : frequencies) {
        // A sum past the 64-bit range stays at its end instead of wrapping.
        if (__builtin_add_overflow(total, count, &total)) {
            total = count > 0 ? INT64_MAX : INT64_MIN;
        }
    }
    total = std::max<std::int64_t>(total, 1);
    std::lock_guard lock(packState.mutex);
    packState.totals.insert_or_assign(std::string(language), total);
    return total;
}

void rememberSource(std::string_view sourceID) {
    std::optional<std::string> language = languageForSourceID(std::string(sourceID));
    if (!language) {
        return;
    }
    PackState& packState = state();
    bool changed;
    {
        std::lock_guard lock(packState.mutex);
        auto [it, inserted] = packState.rememberedSources.try_emplace(*language, sourceID);
        changed = inserted || it->second != sourceID;
        it->second = std::string(sourceID);
    }
    if (changed) {
        (void)platform::Defaults::standard().set(sourceKey(*language), std::string(sourceID));
    }
}

bool isWordListLoaded(std::string_view language) {
    PackState& packState = state();
    std::lock_guard lock(packState.mutex);
    return packState.lexicons.contains(language);
}

bool hasArabicWordList(const LayoutPackContext& context) {
    return !loadLexicon("ar", context.words().modelsDir())->empty();
}

void resetCaches() {
    PackState& packState = state();
    std::lock_guard lock(packState.mutex);
    packState.lexicons.clear();
    packState.prefixes.clear();
    packState.totals.clear();
}

} // namespace marlet::LayoutLanguagePacks
