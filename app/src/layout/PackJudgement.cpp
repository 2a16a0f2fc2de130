/*
 * Judges whether a word typed on one keyboard layout should become its reading on another, stay as
 * typed, or be passed on undecided. judgeReadings tests the typed word, gathers the candidate
 * readings that are words and gives them to decide, which settles cases with several. isWord draws
 * on frequency tables, dictionaries, exceptions or a pack's lexicon, and its strict form asks for
 * stronger evidence. The other functions answer narrower questions from the same data: whether a
 * flip must wait, which Cyrillic language a word belongs to, and whether a competing reading is a
 * word. English and Russian have branches of their own; other languages are looked up as packs.
 */
#include "layout/PackJudgement.hpp"

#include "layout/ArabicLayoutPilot.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/PackRules.hpp"
#include "layout/PackWordTests.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <set>

namespace marlet::LayoutLanguagePacks {
namespace {

using LayoutText::contains;

// Three code points that writers use for the apostrophe. They are allowed inside Cyrillic
// readings, while English and non-Cyrillic pack readings are shaped with an empty set.
const LayoutText::Set apostrophes{"'", "\u02BC", "\u2019"};
constexpr std::string_view russianAlphabet = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

// Answers from the packs alone, so the callers below test for "ru" separately.
bool isCyrillic(std::string_view language) {
    const LayoutLanguagePack* found = pack(language);
    return found && found->cyrillic;
}

// Outside the packs: the word is typed in a language of the pair and some candidate is one too.
bool outsidePacks(std::string_view from, const std::vector<std::string>& candidates) {
    return !pack(from) && !candidates.empty() &&
           std::ranges::any_of(candidates, [](const std::string& c) { return !pack(c); });
}

// When the packs have no say, the word is passed on and the reason is dropped; otherwise the same
// finding becomes a firm keep.
PackVerdict passOrKeep(bool outside, std::string reason) {
    return outside ? PackVerdict::pass() : PackVerdict::keep(std::move(reason));
}

bool hasDigit(std::string_view text) {
    std::vector<char32_t> scalars = platform::Text::codePoints(text);
    return std::ranges::any_of(scalars, [](char32_t c) { return platform::Text::isDecimalDigit(c); });
}

// The segment check of the typed word: hyphen pieces are single-letter words or words (lenient).
bool typedIsWord(const PackWordTests::Edges& typed, std::string_view from, const LayoutText::Set& signs,
                 const PackDecision& decision) {
    return !typed.core.empty() && PackWordTests::hasWordShape(typed.core, signs) &&
           PackWordTests::partsAreWords(typed.core, from, false, decision);
}

struct Found {
    std::string language;
    std::string text;
    // True for a reading that met the strict test, or for a lenient one whose edges were
    // untouched. Only the choice between different words in decide depends on it.
    bool confident = false;
    // Edge signs and case are removed so that readings differing only in those count as the same
    // word.
    std::string core() const { return LayoutText::lowercased(PackWordTests::splitEdges(text).core); }
};

// None means keep and one means convert. Several readings with one core differ only in language,
// so a preference picks among them; different cores need a clear winner by length, or the word is
// kept.
PackVerdict decide(const std::vector<Found>& readings, const PackDecision& decision) {
    if (readings.empty()) {
        return PackVerdict::keep("no reading is a word");
    }
    if (readings.size() == 1) {
        return PackVerdict::convert(readings[0].text, readings[0].language);
    }
    std::string firstCore = readings[0].core();
    bool sameCore = std::ranges::all_of(readings, [&](const Found& f) { return f.core() == firstCore; });
    if (sameCore) {
        // The preferred language comes first, then Russian if it is among the readings, then the
        // first one found. A preferred language without a reading here falls back to the first
        // reading below.
        std::string preferred =
            decision.preferredCyrillic
                ? *decision.preferredCyrillic
                : (std::ranges::any_of(readings, [](const Found& f) { return f.language == "ru"; })
                       ? "ru"
                       : readings[0].language);
        auto chosen = std::ranges::find_if(readings, [&](const Found& f) { return f.language == preferred; });
        const Found& reading = chosen == readings.end() ? readings[0] : *chosen;
        return PackVerdict::convert(reading.text, reading.language);
    }
    const Found* best = &readings[0];
    for (const Found& f : readings) {
        // The strict comparison keeps the earlier reading on a tie, but a tie between languages
        // fails the next test anyway.
        if (LayoutText::characterCount(f.core()) > LayoutText::characterCount(best->core())) {
            best = &f;
        }
    }
    std::size_t bestLength = LayoutText::characterCount(best->core());
    // Cores of 5 and 3 letters let the longer one win if it is confident. With 5 and 5 in two
    // languages neither is shorter, and the word is kept.
    bool othersShorter = std::ranges::all_of(readings, [&](const Found& f) {
        return f.language == best->language || LayoutText::characterCount(f.core()) < bestLength;
    });
    if (best->confident && othersShorter) {
        return PackVerdict::convert(best->text, best->language);
    }
    return PackVerdict::keep("two different words");
}

// The core retyped from one layout onto another's, with the word shape of the given signs.
std::optional<std::string> shapedReading(std::string_view core, std::string_view from, std::string_view to,
                                         const LayoutText::Set& signs) {
    // With equal layouts the core is returned as it is, so callers can run the typed language
    // through the same loop as the others.
    std::optional<std::string> reading =
        from == to ? std::optional(std::string(core)) : LayoutMaps::convert(core, from, to);
    if (!reading || !PackWordTests::hasWordShape(*reading, signs)) {
        return std::nullopt;
    }
    return reading;
}

} // namespace

bool isWord(std::string_view text, std::string_view language, bool strict, const LayoutPackContext& context) {
    std::string lower = LayoutText::lowercased(text);
    if (language == "en") {
        auto frequencies = context.words().contents().typingContextFrequencies.find("en");
        // For words of up to three characters the frequency table, where it is present and not
        // empty, replaces the dictionary: such a word must be in the table or among the
        // exceptions. Without the table the dictionary decides.
        if (LayoutText::characterCount(lower) <= 3 &&
            frequencies != context.words().contents().typingContextFrequencies.end() &&
            !frequencies->second.empty()) {
            if (frequencies->second.contains(lower)) {
                return true;
            }
            return strict ? context.words().isException(lower) : context.words().isExceptionWord(lower);
        }
        return context.words().isDictionaryWord(text, "en");
    }
    if (language == "ru") {
        // The lenient test asks the dictionary alone. The strict one accepts any of three sources:
        // the corpus, the exceptions or the system spell checker.
        if (!strict) {
            return context.words().isDictionaryWord(text, "ru");
        }
        return context.words().corpusFreq().contains(lower) || context.words().isException(lower) ||
               spellCheckerAccepts(lower, context);
    }
    const LayoutLanguagePack* found = pack(language);
    if (!found) {
        return false;
    }
    std::string key = lookupKey(text, *found);
    std::shared_ptr<const Lexicon> lexicon = loadLexicon(language, context.words().modelsDir());
    auto entry = lexicon->find(key);
    if (entry == lexicon->end()) {
        // A word missing from the lexicon can still pass as an exception, but only in the lenient
        // test.
        return !strict && context.words().isExceptionWord(lower);
    }
    if (!strict) {
        return true;
    }
    std::int64_t count = entry->second;
    // The length is that of the lookup key, not of the text given. Words of two and three letters
    // must reach a floor, since short strings match by chance more easily; at any other length a
    // count above zero is enough. The test against zero holds even if a floor is zero.
    switch (LayoutText::characterCount(key)) {
    case 2:
        return count != 0 && count >= PackRules::packTwoLetterFloor();
    case 3:
        return count != 0 && count >= PackRules::packShortFloor();
    default:
        return count > 0;
    }
}

bool spellCheckerAccepts(std::string_view lowercasedWord, const LayoutPackContext& context) {
    context.words().loadSpellDataIfNeeded();
    // Without a spelling language nothing can be confirmed, so the answer is false and not an
    // acceptance by default.
    if (!context.words().contents().spellLang) {
        return false;
    }
    platform::SpellChecker::Range misspelled = platform::Desktop::current().spellChecker().checkSpelling(
        lowercasedWord, 0, *context.words().contents().spellLang, false);
    return misspelled.location == platform::SpellChecker::notFound || misspelled.length == 0;
}

bool isSoloWord(std::string_view character, std::string_view language) {
    std::string lower = LayoutText::lowercased(character);
    if (const LayoutLanguagePack* found = pack(language)) {
        return found->soloWords.contains(lower);
    }
    static const LayoutText::Set english{"a", "i"};
    static const LayoutText::Set russian{"я", "и", "в", "с", "у", "а", "о", "к"};
    return language == "en" ? english.contains(lower) : language == "ru" && russian.contains(lower);
}

// Other characters are skipped, so "U.S" counts as two letters and passes. "Usa" fails on case,
// and five capitals are too long to be told from a word typed in capitals.
bool isAbbreviation(std::string_view text) {
    std::vector<std::string> letters;
    for (std::string& c : LayoutText::characters(text)) {
        if (LayoutText::isLetter(c)) {
            letters.push_back(std::move(c));
        }
    }
    return letters.size() >= 2 && letters.size() <= 4 &&
           std::ranges::all_of(letters, [](const std::string& c) {
               return platform::Text::isUppercase(platform::Text::codePoints(c).front());
           });
}

std::size_t coreLength(std::string_view text) {
    return LayoutText::characterCount(PackWordTests::splitEdges(text).core);
}

// The order of the tests matters: digits and abbreviations end the matter before any word lookup,
// then the typed word sets how strict the readings must be, and only then are the readings
// compared.
PackVerdict judgeReadings(std::string_view word, std::string_view from,
                          const std::vector<std::string>& candidates, const LayoutText::Set& signs,
                          const PackDecision& decision) {
    bool outside = outsidePacks(from, candidates);
    if (hasDigit(word)) {
        return passOrKeep(outside, "digits");
    }
    PackWordTests::Edges typed = PackWordTests::splitEdges(word);
    if (isAbbreviation(typed.core)) {
        for (const std::string& candidate : candidates) {
            std::optional<std::string> reading =
                candidate == from ? std::nullopt : decision.convert(word, from, candidate);
            // Capitals such as "USA" are left alone only if some other layout gives a core of at
            // least two characters. Otherwise the word goes on through the ordinary tests.
            if (reading && coreLength(*reading) >= 2) {
                return passOrKeep(outside, "abbreviation");
            }
        }
    }
    bool typedWord = typedIsWord(typed, from, signs, decision);
    // A word that already makes sense needs strong evidence to be changed. A word with an empty
    // core, made of edge signs alone, is held to the same bar because it has no letters to judge.
    bool strictReadings = typedWord || typed.core.empty();
    std::vector<Found> readings;
    for (const std::string& candidate : candidates) {
        if (candidate == from) {
            continue;
        }
        if (strictReadings) {
            if (auto reading = PackWordTests::readingOfWord(word, from, candidate, signs, decision)) {
                readings.push_back({candidate, *reading, true});
            }
        } else if (auto reading = PackWordTests::readingOfNonWord(word, from, candidate, signs, decision)) {
            readings.push_back({candidate, reading->text, reading->edgesUntouched});
        }
    }
    if (!strictReadings && !readings.empty()) {
        // A copy and not a reference: push_back in the loop may move the vector's storage.
        Found first = readings.front();
        for (const std::string& candidate : candidates) {
            bool hasReading =
                std::ranges::any_of(readings, [&](const Found& f) { return f.language == candidate; });
            // A candidate that failed its own test is added if it yields the very same text. If a
            // pack gave the first reading and "ru" retypes to the same string, both now share a
            // core, and decide can apply its language preference.
            if (candidate != from && !hasReading && decision.convert(word, from, candidate) == first.text) {
                readings.push_back({candidate, first.text, first.confident});
            }
        }
    }
    if (readings.empty() && typedWord) {
        // The typed word stands unless a lenient reading is much more common. The first candidate
        // to win is taken, so the order of the candidates counts.
        if (decision.twinWins) {
            for (const std::string& candidate : candidates) {
                if (candidate == from) {
                    continue;
                }
                auto reading = PackWordTests::readingOfNonWord(word, from, candidate, signs, decision);
                if (reading && decision.twinWins(typed.core, from,
                                                 PackWordTests::splitEdges(reading->text).core, candidate)) {
                    return PackVerdict::convert(reading->text, candidate);
                }
            }
        }
        return passOrKeep(outside, "word as typed");
    }
    bool packInvolved =
        pack(from) || std::ranges::any_of(readings, [](const Found& f) { return pack(f.language); });
    // Readings may exist here, but when neither side has a pack, as between English and Russian,
    // the choice is not made by this function.
    if (!packInvolved) {
        return passOrKeep(outside, "no reading is a word");
    }
    return decide(readings, decision);
}

// Lets a short English word give way to a pack word on the same keys when the pack word is
// frequent enough. A missing count on either side, a longer word or an exception word answers
// false.
bool twinWins(std::string_view typed, std::string_view typedLanguage, std::string_view reading,
              std::string_view readingLanguage, const LayoutPackContext& context) {
    const LayoutLanguagePack* found = pack(readingLanguage);
    if (typedLanguage != "en" || !found || !found->twinRatio) {
        return false;
    }
    std::string lower = LayoutText::lowercased(typed);
    auto english = context.words().contents().typingContextFrequencies.find("en");
    if (LayoutText::characterCount(lower) > 3 || context.words().isExceptionWord(lower) ||
        english == context.words().contents().typingContextFrequencies.end()) {
        return false;
    }
    auto typedCount = english->second.find(lower);
    if (typedCount == english->second.end()) {
        return false;
    }
    std::shared_ptr<const Lexicon> lexicon = loadLexicon(readingLanguage, context.words().modelsDir());
    auto readingCount = lexicon->find(lookupKey(reading, *found));
    if (readingCount == lexicon->end() || readingCount->second < 1) {
        return false;
    }
    double englishTotal = static_cast<double>(lexiconTotal(english->second, "en"));
    double packTotal = static_cast<double>(lexiconTotal(*lexicon, readingLanguage));
    // A count of zero is raised to one; otherwise the left side would be zero and any reading
    // would win.
    double m = static_cast<double>(std::max<std::int64_t>(typedCount->second, 1));
    // Shares are compared, since the two lists differ in size. With a ratio of 10, 5 of 1,000,000
    // gives 0.00005 on the left; a reading seen 30 times in 500,000 has 0.00006 and wins, one seen
    // 20 times has 0.00004 and loses.
    return *found->twinRatio * m / englishTotal <= static_cast<double>(readingCount->second) / packTotal;
}

// True means that the word must not be flipped yet, because it may still grow into a word of an
// active pack. The early returns cover states of the machine in which no look at the letters is
// needed.
bool holdsLiveFlip(std::string_view word, std::string_view from, const LayoutPackContext& context) {
    Machine current = machine(context);
    std::vector<std::string> working = current.packs;
    std::optional<std::string> source = context.keyTruth().currentSourceID();
    // Without a word list Arabic readings cannot be checked. On the Arabic source itself the flip
    // is therefore held; elsewhere Arabic is dropped and the remaining packs decide.
    if (contains(working, "ar") && !hasArabicWordList(context)) {
        if (source == "com.apple.keylayout.Arabic") {
            return true;
        }
        std::erase(working, "ar");
    }
    if (working.empty()) {
        return false;
    }
    if (contains(working, "ar") && from == "en" && source == "com.apple.keylayout.US") {
        return true;
    }
    // Without Russian on the machine, or while a pack's own source is active, every flip is held
    // whatever the word.
    if (!current.russian || isOnPackSource(context)) {
        return true;
    }
    for (const std::string& language : working) {
        // From Russian only Cyrillic packs can hold the flip; readings in other packs are skipped.
        if (from == "ru" && !isCyrillic(language)) {
            continue;
        }
        std::optional<std::string> reading = LayoutMaps::convert(word, from, language);
        if (!reading) {
            continue;
        }
        // A reading outside Cyrillic that begins with a sign is not taken as the start of a word.
        // An empty reading passes this test and is then held as too short.
        bool lettered = reading->empty() || LayoutText::isLetter(LayoutText::prefix(*reading, 1));
        if ((isCyrillic(language) || lettered) && readingHasKnownBeginning(*reading, language, context)) {
            return true;
        }
    }
    return false;
}

bool keepsArabicWord(std::string_view core, std::string_view language, std::string_view target,
                     const LayoutPackContext& context) {
    if (!ArabicLayoutPilot::isEnabled()) {
        return false;
    }
    // Arabic on either side is enough. Otherwise the costlier check for a held flip runs, and only
    // if Arabic is among the machine's packs.
    return language == "ar" || target == "ar" ||
           (contains(machine(context).packs, "ar") && holdsLiveFlip(core, language, context));
}

bool readingHasKnownBeginning(std::string_view reading, std::string_view packLanguage,
                              const LayoutPackContext& context) {
    const LayoutLanguagePack* found = pack(packLanguage);
    if (!found) {
        return false;
    }
    std::string run;
    std::size_t length = 0;
    // Only the leading run of letters and apostrophes is examined; whatever follows the first
    // other character is ignored.
    for (const std::string& c : LayoutText::characters(lookupKey(reading, *found))) {
        if (!LayoutText::isLetter(c) && c != "'") {
            break;
        }
        run += c;
        ++length;
    }
    // Fewer than two characters cannot rule a word out, so the beginning counts as known.
    if (length < 2) {
        return true;
    }
    // At most four characters are looked up: "привет" is tested as "прив", while a run of two or
    // three is tested whole.
    return lexiconPrefixes(packLanguage, context.words().modelsDir())->contains(LayoutText::prefix(run, 4));
}

// Names a language only on double evidence: exactly one Cyrillic language accepts the word
// strictly, and the word holds a letter that marks that language. In all other cases the result is
// empty.
std::optional<std::string> cyrillicLanguageOfWord(std::string_view word, std::string_view from,
                                                  const std::vector<std::string>& packs, bool russian,
                                                  const LayoutPackContext& context) {
    if (!russian || (from != "ru" && !isCyrillic(from))) {
        return std::nullopt;
    }
    std::string core = PackWordTests::splitEdges(word).core;
    if (LayoutText::characterCount(core) < 2) {
        return std::nullopt;
    }
    std::vector<std::string> languages{"ru"};
    languages.insert(languages.end(), packs.begin(), packs.end());
    std::set<std::string> counted;
    std::set<std::string> noted;
    for (const std::string& language : languages) {
        if (language != "ru" && !isCyrillic(language)) {
            continue;
        }
        std::optional<std::string> reading = shapedReading(core, from, language, apostrophes);
        if (!reading || !isWord(*reading, language, true, context)) {
            continue;
        }
        counted.insert(language);
        // Letters only this language has among the Cyrillic ones in play.
        LayoutText::Set own;
        // Russian letters are own if no Cyrillic pack in the list has them. A pack's letters are
        // measured against Russian alone, so two packs may share an own letter; the count of
        // accepting languages then keeps them apart.
        if (language == "ru") {
            for (std::string& c : LayoutText::characters(russianAlphabet)) {
                bool inPack = std::ranges::any_of(packs, [&](const std::string& p) {
                    return isCyrillic(p) && pack(p)->alphabet.contains(c);
                });
                if (!inPack) {
                    own.insert(std::move(c));
                }
            }
        } else {
            for (const std::string& c : pack(language)->alphabet) {
                if (!ManualInputSourceProfileV1::alphabet("ru").contains(
                        platform::Text::codePoints(c).front())) {
                    own.insert(c);
                }
            }
        }
        std::vector<std::string> letters = LayoutText::characters(LayoutText::lowercased(*reading));
        if (std::ranges::any_of(letters, [&](const std::string& c) { return own.contains(c); })) {
            noted.insert(language);
        }
    }
    // A language enters `noted` only after `counted`, so one entry in each means the same
    // language. A word accepted by both Russian and a pack gives no answer, even if it has a
    // marking letter.
    if (counted.size() == 1 && noted.size() == 1) {
        return *noted.begin();
    }
    return std::nullopt;
}

// Uses the lenient test, so a weak competing reading is enough. The typed language is not skipped:
// if it is in the list, the word is tested as typed.
bool otherCyrillicReadingIsWord(std::string_view word, std::string_view from,
                                const std::vector<std::string>& languages, const LayoutPackContext& context) {
    std::string core = PackWordTests::splitEdges(word).core;
    if (LayoutText::characterCount(core) <= 1) {
        return false;
    }
    return std::ranges::any_of(languages, [&](const std::string& language) {
        if (language != "ru" && !isCyrillic(language)) {
            return false;
        }
        std::optional<std::string> reading = shapedReading(core, from, language, apostrophes);
        return reading && isWord(*reading, language, false, context);
    });
}

// The strict test is used, and single characters are not turned away by length as they are in the
// neighbouring checks.
bool englishReadingIsWord(std::string_view word, std::string_view from, const LayoutPackContext& context) {
    std::string core = PackWordTests::splitEdges(word).core;
    std::optional<std::string> reading = shapedReading(core, from, "en", {});
    return reading && isWord(*reading, "en", true, context);
}

bool nonCyrillicPackReadingIsWord(std::string_view word, const std::vector<std::string>& packs,
                                  const LayoutPackContext& context) {
    std::string core = PackWordTests::splitEdges(word).core;
    if (LayoutText::characterCount(core) <= 1) {
        return false;
    }
    return std::ranges::any_of(packs, [&](const std::string& language) {
        if (!pack(language) || isCyrillic(language)) {
            return false;
        }
        std::optional<std::string> reading = shapedReading(core, "ru", language, {});
        // The typed side is always Russian here. A pack word counts in the lenient test, but a
        // strict English reading of the same keys overrides it, whichever pack matched.
        return reading && isWord(*reading, language, false, context) &&
               !englishReadingIsWord(word, "ru", context);
    });
}

} // namespace marlet::LayoutLanguagePacks
