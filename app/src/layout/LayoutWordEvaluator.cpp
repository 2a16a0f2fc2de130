/*
 * Decides whether one typed word stays as it is or is converted to its reading in another
 * language. judge builds a fresh WordEvaluation, whose chain runs cheap and certain rules first,
 * then scores the readings with the language models and routes the word through thresholds, second
 * chances and final checks. The steps share the split pieces, the best language with its reading,
 * and local copies of the recent language and last veto. Changes to the typing context leave as
 * notes in the verdict, so applying them is up to the caller.
 */
#include "layout/LayoutWordEvaluator.hpp"

#include "common/Log.hpp"
#include "layout/EditRights.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/PackKeepRules.hpp"
#include "platform/foundation/Text.hpp"

#include <cmath>
#include <limits>

namespace marlet {
namespace {

using LayoutText::joined;

std::string twoDecimals(double value) {
    return LayoutText::decimals(value, 2);
}

std::string lower(std::string_view text) {
    return LayoutText::lowercased(text);
}

// Counts characters, not bytes: a Russian letter takes two bytes in UTF-8, so size() would give
// other limits for the two alphabets.
std::size_t length(std::string_view text) {
    return LayoutText::characterCount(text);
}

// The longest token judged: about twice the longest word in the models' lists (31 letters,
// "dichlorodiphenyltrichloroethane") and the most a typed word's buffer holds. A longer one (a
// field's text read back, a developer's table line) is kept at once: the near-miss search over a
// token grows with the square of its length.
constexpr std::size_t longestJudgedWord = 64;

// The characters of the head with the keys that carry Russian letters taken off its end.
std::vector<std::string> withoutLetterTrail(std::string_view head, std::size_t* removed = nullptr) {
    std::vector<std::string> characters = LayoutText::characters(head);
    std::size_t before = characters.size();
    while (!characters.empty() && LayoutWordLists::punctLetterTrail().contains(characters.back())) {
        characters.pop_back();
    }
    if (removed != nullptr) {
        *removed = before - characters.size();
    }
    return characters;
}

using Note = LayoutWordVerdict::Note;

// One call of the evaluator: the chain of tests over one finished word, each step either ending
// the evaluation (keep or convert) or handing on to the next. It writes nothing: what the word
// leaves in the typing context is noted in the verdict, and read back from there while it judges.
class WordEvaluation {
public:
    // The recent language and last veto are copied here, so the steps can change them while
    // typing_ stays untouched. The other objects are held by reference and have to outlive the
    // evaluation.
    WordEvaluation(const LayoutWordEvaluator& evaluator, const LayoutWordData& words,
                   const LayoutWordTests& tests, const LayoutTypingState& typing,
                   const LayoutPerAppModes& modes, const LayoutPackContext& packs,
                   const LayoutWordEvaluator::Services& services, const LayoutWordEvaluator::Word& word)
        : evaluator_(evaluator), words_(words), tests_(tests), typing_(typing), modes_(modes), packs_(packs),
          services_(services), word_(word.text), boundary_(word.boundary), start_(word.start),
          lineBreak_(word.lineBreak), starterPass_(word.starterPass), screenDecided_(word.screenDecided),
          undonePrefix_(word.undonePrefix), undoneFlip_(word.undoneFlip), recentLang_(typing.recentLang()),
          lastVeto_(typing.lastVeto()) {}

    LayoutWordVerdict run();

private:
    // True means verdict_ holds a conversion, false means the word is kept. The steps returning an
    // optional have a third answer, empty, which hands the word on to the next step.
    bool chain();
    bool clean() const { return EditRights{start_}.startsClean(); }
    // A conversion, named by the rule that carried the word over.
    bool convert(std::string_view text, std::string_view to, bool dictionaryEvidence, std::string rule) {
        reason_ = std::move(rule);
        verdict_.conversion =
            LayoutWordVerdict::Conversion{std::string(text), std::string(to), dictionaryEvidence};
        return true;
    }
    // Sets the reason and nothing else: unlike note, it leaves no veto for the typing context.
    bool keep(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }
    // Records a veto without ending the evaluation; a later step may still convert the word. The
    // code is copied to both members before the last use moves it away.
    void note(std::string code) {
        reason_ = code;
        lastVeto_ = code;
        verdict_.notes.push_back({Note::Kind::veto, std::move(code)});
    }
    // Drops the veto both here and, through the note, in the typing context. reason_ is left as it
    // was.
    void clearVeto() {
        lastVeto_.reset();
        verdict_.notes.push_back({Note::Kind::clearVeto});
    }
    // The local copy is updated along with the note, so a later test or log line for this same
    // word sees the new language.
    void noteRecent(std::optional<std::string> language) {
        recentLang_ = language;
        verdict_.notes.push_back({Note::Kind::recentLanguage, std::move(language)});
    }
    void notePrevious(std::string word) {
        verdict_.notes.push_back({Note::Kind::previousWord, std::move(word)});
    }
    // With a boundary: the word's language becomes the recent one and the text the previous word.
    bool commit(std::string_view text) {
        if (boundary_) {
            noteRecent(language_);
            notePrevious(lower(text));
        }
        return false;
    }
    void decisionLine(std::string_view code) const;
    // For vetoes that also deserve a full log line with the scores; call it after scoring, when
    // best_ and margin_ are filled.
    void decision(std::string code) {
        decisionLine(code);
        note(std::move(code));
    }

    std::optional<bool> earlyRules(const std::optional<std::string>& undonePrefix,
                                   const std::optional<std::string>& undoneFlip);
    std::optional<bool> coreRules();
    std::optional<bool> headRules();
    bool route();
    bool singleCharacter();
    bool thresholdStep();
    bool secondChances();
    bool lastChance();
    bool conversionChecks();
    bool end();
    std::optional<std::string> phraseStartReading() const;

    const LayoutWordEvaluator& evaluator_;
    const LayoutWordData& words_;
    const LayoutWordTests& tests_;
    const LayoutTypingState& typing_;
    const LayoutPerAppModes& modes_;
    const LayoutPackContext& packs_;
    const LayoutWordEvaluator::Services& services_;
    const std::string word_;
    const std::optional<std::string> boundary_;
    const LayoutWordEvaluator::BufStart start_;
    const bool lineBreak_;
    const bool starterPass_;
    const bool screenDecided_;
    const std::optional<std::string> undonePrefix_;
    const std::optional<std::string> undoneFlip_;
    // The typing context as the verdict's notes leave it.
    std::optional<std::string> recentLang_;
    std::optional<std::string> lastVeto_;
    LayoutWordVerdict verdict_;

    std::string language_;
    // Two splits of the same word: split_ strips the wider set with the language known and serves
    // the core rules, while split2_ strips punctPure and yields the head that is scored.
    LayoutWordTests::Split split_;
    LayoutWordTests::Split split2_;
    // Joined in the order split2_.lead, slashLead_, head_, tail2_, split2_.trail, the pieces give
    // back the typed word; the conversion is assembled in that order too.
    std::string slashLead_;
    std::string head_;
    std::string tail2_;
    std::string best_;
    std::string reading_;
    // The best score minus the score of the typed language, so 0 when the typed language itself is
    // best.
    double margin_ = 0;
    bool sameAsContext_ = false;
    bool twinOutweighs_ = false;
    bool phraseReading_ = false;
    // Set once the threshold step has chosen to flip. From then on a later refusal is logged as a
    // dropped flip, and a conversion carries a line for the case that it is not written.
    bool flipDecided_ = false;
    // Marks a word carried by its more frequent twin, which dictionary protection of the typed
    // form then does not stop.
    bool markedR17_ = false;
    // The rule named in the verdict unless a step puts its own name here before the final checks.
    std::string rule_ = "margin";
    std::string reason_;
};

// The result of chain is not needed, as the conversion in the verdict tells the same. The reason
// is copied last, when no step can change it any more, and the verdict is moved out, so an
// evaluation runs once.
LayoutWordVerdict WordEvaluation::run() {
    chain();
    verdict_.reason = reason_;
    return std::move(verdict_);
}

bool WordEvaluation::chain() {
    if (word_.empty()) {
        return keep("empty");
    }
    // A word of 64 characters is still judged, one of 65 is kept.
    if (length(word_) > longestJudgedWord) {
        return keep("too-long");
    }
    std::optional<std::string> language = tests_.languageOfWord(word_);
    if (!language) {
        return keep("no-language");
    }
    language_ = *language;
    split_ = tests_.splitPunctuation(word_, LayoutWordLists::punctAll(), language_,
                                     LayoutRules::leadingSignLetter());
    // The order counts: undo memory and vetoes come before any rule that converts, and headRules
    // has to fill head_ and split2_ before the scoring and the phrase-start test read them.
    if (auto decided = earlyRules(undonePrefix_, undoneFlip_)) {
        return *decided;
    }
    if (auto decided = coreRules()) {
        return *decided;
    }
    if (auto decided = headRules()) {
        return *decided;
    }
    std::optional<LayoutWordEvaluator::Scores> scores = evaluator_.scoreReadings(head_, language_);
    // With no score for any reading there is nothing to compare, so the word is kept without
    // passing through end, and no recent language or previous word is noted.
    if (!scores) {
        note("model-silent");
        return false;
    }
    best_ = scores->best;
    reading_ = scores->reading;
    margin_ = scores->margin;
    sameAsContext_ = recentLang_ && *recentLang_ == best_;
    twinOutweighs_ = words_.russianTwinOutweighs(head_, language_, best_, reading_);
    // A phrase start overrides the model's choice and skips the threshold, since a short first
    // word gives it little to go on; the final checks still apply.
    if (std::optional<std::string> phrase = phraseStartReading()) {
        best_ = "ru";
        reading_ = *phrase;
        phraseReading_ = true;
        rule_ = "phrase-start";
        return conversionChecks();
    }
    return route();
}

// Undo memory, disagreement, the switch, command forms, the language packs and hyphen flags.
std::optional<bool> WordEvaluation::earlyRules(const std::optional<std::string>& undonePrefix,
                                               const std::optional<std::string>& undoneFlip) {
    const std::string& core = split_.core;
    // The core is lowercased and the prefix is not, so the prefix has to arrive in lowercase to
    // match.
    if (undonePrefix && lower(core).starts_with(*undonePrefix)) {
        note("undo-in-this-word");
        Log::write("layout: " + Log::userText(word_) + " — undo in this word, skipping the boundary");
        // The undo took back the flip of the first letters only; the word kept whole counts too, so
        // that the second such word keeps its boundary from converting it as well as its letters.
        if (undoneFlip) {
            verdict_.disagreement = LayoutWordVerdict::Disagreement{
                word_, "live flip undone, word kept", undoneFlip, LayoutRules::vetoStrikeLimit()};
        }
        // commit returns false, which becomes a filled optional: the word is decided as kept. An
        // empty optional would hand it on.
        return commit(core);
    }
    if (services_.isVetoed(word_)) {
        note("veto·disagreement");
        Log::write("layout: " + Log::userText(word_) +
                   " — disagreement veto (this conversion was undone before), keep");
        return commit(core);
    }
    if (!services_.switchedOn()) {
        // While switched off, the previous word is still tracked but the recent language is not,
        // unlike in commit.
        if (boundary_) {
            notePrevious(lower(core));
        }
        return keep("switched-off");
    }
    if (language_ == "en" && LayoutWordTests::isCommandForm(word_)) {
        commit(core);
        Log::userTextLazy([&] { return "layout: " + Log::userText(word_) + " command form -> keep"; });
        return keep("command-form");
    }
    LayoutWordVerdict pack = LayoutLanguagePacks::applyKeepRules(packs_, word_, boundary_.has_value());
    // The notes of the packs are taken over even when no pack decides the word.
    verdict_.notes.insert(verdict_.notes.end(), pack.notes.begin(), pack.notes.end());
    if (pack.decided) {
        verdict_.conversion = std::move(pack.conversion);
        reason_ = pack.reason;
        return verdict_.conversion.has_value();
    }
    // A flag typed on the wrong layout: "-дф" sits on the keys of "-la". At least two Russian
    // letters are asked for, and a rest found in the corpus is left alone in a Russian context.
    // Cutting one byte is enough, as the hyphen is ASCII.
    if (language_ == "ru" && word_.starts_with('-')) {
        std::string rest = word_.substr(1);
        std::vector<std::string> characters = LayoutText::characters(rest);
        auto russian = std::ranges::count_if(characters, LayoutText::isRussianLetter);
        if (russian >= 2 && LayoutWordTests::isRussianWordOrHyphen(rest) &&
            (!words_.corpusFreq().contains(lower(rest)) || !tests_.isRussianContext())) {
            if (std::optional<std::string> reading = words_.readingOf(word_, "ru", "en")) {
                Log::userTextLazy([&] {
                    return "layout: " + Log::userText(word_) + " hyphen flag in ru -> " +
                           Log::userText(*reading);
                });
                return convert(*reading, "en", clean(), "hyphen-flag");
            }
        }
    }
    return std::nullopt;
}

// Known cores: exceptions, abbreviations, and readings that are known targets.
std::optional<bool> WordEvaluation::coreRules() {
    const std::string& core = split_.core;
    // A word made of signs alone is not settled here; headRules splits it again with its own set.
    if (core.empty()) {
        return std::nullopt;
    }
    std::string lowerCore = lower(core);
    if (words_.isExceptionWord(lowerCore) ||
        tests_.isRussianAbbreviation(lowerCore, LayoutRules::ruAbbreviations())) {
        // The false from commit is dropped on purpose, because keep has to name the reason as
        // well.
        commit(core);
        Log::userTextLazy([&] {
            return "layout: " + Log::userText(word_) + " core " + Log::userText(core) + " known -> keep";
        });
        return keep("known-core");
    }
    if (!EditRights{start_}.allowsCoreCheck(length(core))) {
        return std::nullopt;
    }
    for (std::string_view other : LayoutMaps::pairLanguages) {
        if (other == language_) {
            continue;
        }
        std::optional<std::string> reading = words_.readingOf(core, language_, other);
        // The list of words that must not be converted works in reverse here: if the core read in
        // the other language is on it, the person meant that word, so it is a target.
        if (!reading || !words_.isNoConvertWord(lower(*reading))) {
            continue;
        }
        // The first language with a known target settles the word either way. When the context is
        // to be preserved, the evaluation ends here as well, with the previous word noted and the
        // recent language left alone.
        if (tests_.shouldPreserveTypingContext(core, language_, other, *reading)) {
            note("keep·typing-context");
            if (boundary_) {
                notePrevious(lowerCore);
            }
            return false;
        }
        Log::write("layout: " + Log::userText(word_) + " core -> known " + Log::userText(*reading) +
                   " -> convert");
        verdict_.brandsSeen.push_back(*reading);
        std::string text = tests_.assembleConversion(split_.lead, core, split_.trail, *reading, language_,
                                                     other, LayoutRules::trailSignToEn());
        // The match counts as dictionary evidence only when the word had a clean start.
        return convert(text, other, clean(), "known-target");
    }
    return std::nullopt;
}

// The head to judge: signs, slashes and a digit tail cut off; links and code stopped.
std::optional<bool> WordEvaluation::headRules() {
    split2_ = tests_.splitPunctuation(word_, LayoutWordLists::punctPure(), std::nullopt,
                                      LayoutRules::leadingSignLetter());
    if (split2_.core.empty()) {
        return keep("no-core");
    }
    // Peeled from the outside in: signs, then slashes, then the digits at the end. Another order
    // would leave slashes or digits inside the head.
    LayoutWordTests::Split slashes = LayoutWordTests::splitSlashes(split2_.core);
    if (slashes.core.empty()) {
        return keep("no-core");
    }
    slashLead_ = slashes.lead;
    auto [head, digitTail] = LayoutWordTests::splitDigitTail(slashes.core, language_);
    head_ = head;
    // The digits stand directly after the head, so they come first: digits "12" before a closing
    // slash give "12/".
    tail2_ = digitTail + slashes.trail;
    if (auto link = tests_.urlReading(head_, language_)) {
        // Put together by hand, so the signs around the link stay exactly as typed instead of
        // being converted with it.
        return convert(split2_.lead + slashLead_ + link->first + tail2_ + split2_.trail, link->second,
                       clean(), "link");
    }
    // With the directional rule on, digits and code signs stop just words typed in English; a
    // Russian head goes on to the scoring.
    if (LayoutWordTests::hasDigitOrCodeSign(head_) &&
        (language_ == "en" || !LayoutRules::digitVetoDirectional())) {
        note("digit-or-code");
        return false;
    }
    return std::nullopt;
}

bool WordEvaluation::route() {
    // A single character is taken out before the model's choice is looked at, and is settled by
    // lists of one-letter words instead of a margin. Past this test, thresholdStep can rely on
    // best_ differing from language_.
    if (length(head_) == 1) {
        return singleCharacter();
    }
    if (best_ == language_) {
        return secondChances();
    }
    return thresholdStep();
}

bool WordEvaluation::singleCharacter() {
    std::string c = LayoutText::characters(lower(head_)).front();
    // The notes in this method do not end the evaluation. They record why the plain path was
    // refused, while the second chances may still convert.
    if (!LayoutText::isLetter(c)) {
        note("single.sign");
        return secondChances();
    }
    if (LayoutWordLists::soloWords(language_).contains(c)) {
        note("single.own-word");
        return secondChances();
    }
    if (!split2_.lead.empty() || !split2_.trail.empty()) {
        note("single.in-brackets");
        return secondChances();
    }
    for (std::string_view other : LayoutMaps::pairLanguages) {
        if (other == language_) {
            continue;
        }
        std::optional<std::string> reading = words_.readingOf(head_, language_, other);
        // Both languages have to agree: the typed letter is no word of its own (tested above) and
        // its reading is one. This replaces whatever best_ the model had chosen.
        if (reading && !reading->empty() &&
            LayoutWordLists::soloWords(other).contains(LayoutText::characters(lower(*reading)).front())) {
            best_ = other;
            reading_ = *reading;
            rule_ = "single-letter";
            return conversionChecks();
        }
    }
    return secondChances();
}

bool WordEvaluation::thresholdStep() {
    std::size_t removed = 0;
    std::vector<std::string> rest = withoutLetterTrail(head_, &removed);
    // One letter followed by keys that can be either signs or Russian letters is too ambiguous for
    // the margin, so only the last chance is left.
    if (rest.size() == 1 && removed > 0) {
        note("letter+trailing-sign");
        return lastChance();
    }
    BoundaryGates gates = modes_.boundaryGates();
    // Three gates: normal without a recent language, context when the best language matches it,
    // disagree when the two differ. A margin equal to the gate passes.
    double gate = !recentLang_ ? gates.normal : sameAsContext_ ? gates.context : gates.disagree;
    bool onMargin = margin_ >= gate;
    bool passes = onMargin;
    // A more frequent twin passes whatever the margin. The rule is renamed to R17 only when the
    // margin alone would have failed, so the verdict names what really carried the word.
    if (twinOutweighs_) {
        passes = true;
        markedR17_ = true;
        if (!onMargin) {
            rule_ = "R17";
            Log::write("layout: " + Log::userText(word_) + " twin, " + Log::userText(reading_) +
                       " more frequent than the typed one -> convert (R17)");
        }
    }
    // An empty result equals neither language in the comparisons below, so it favours neither
    // side.
    std::optional<std::string> abbreviation =
        tests_.capsAbbreviationLanguage(head_, language_, reading_, best_);
    if (!passes) {
        // A failed margin is overruled for four or more letters when the reading is surely a word.
        // The test for the typed form also accepts an empty answer, whereas the reading needs a
        // clear yes.
        if (LayoutRules::targetWord() && length(head_) >= 4 && !LayoutText::containsNonLetter(head_) &&
            words_.isKnownWord(lower(head_), language_) != true &&
            words_.isKnownWord(lower(reading_), best_) == true) {
            Log::write("layout: " + Log::userText(word_) + " threshold " +
                       LayoutText::shortestDecimal(margin_) + " < " + LayoutText::shortestDecimal(gate) +
                       ", but " + Log::userText(reading_) + " - word " + best_ + " -> convert (R15)");
            rule_ = "R15";
        } else if (abbreviation == best_) {
            Log::write("layout: " + Log::userText(word_) + " threshold " +
                       LayoutText::shortestDecimal(margin_) + " < " + LayoutText::shortestDecimal(gate) +
                       ", but it is a short uppercase abbreviation -> convert (R39)");
            rule_ = "R39";
        } else {
            note("threshold");
            std::string letters = LayoutText::lettersOnly(lower(reading_));
            // The sign is looked for in rest, so keys at the very end of the head do not count.
            // This path goes straight to the final checks, past the dictionary protection and the
            // twin test, and leaves the threshold veto among the notes.
            if (LayoutWordTests::containsLetterSign(rest) && !letters.empty() &&
                words_.isKnownWord(letters, best_) == true) {
                Log::write("layout/gate: " + Log::userText(head_) + "→" + Log::userText(reading_) +
                           " letter-punct + real word → flip");
                rule_ = "letter-punct";
                return conversionChecks();
            }
            return secondChances();
        }
    }
    // The margin passed, but the typed form is itself an abbreviation in its own language, which
    // outweighs it.
    if (abbreviation == language_) {
        note("caps-abbreviation");
        return lastChance();
    }
    // Protection of the typed word applies when the recent language does not back the best one.
    // With a matching context the flip needs no further proof here.
    if (!recentLang_ || *recentLang_ != best_) {
        std::optional<bool> known;
        if (!tests_.hasInnerMark(head_, language_, LayoutRules::innerMark(),
                                 LayoutRules::leadingSignLetter())) {
            known = words_.isKnownShortWord(lower(head_), language_);
        } else {
            // A mark inside the head settles it as not a dictionary word, so its own score cannot
            // protect it either.
            known = false;
        }
        std::optional<double> ownScore;
        if (auto model = words_.models().find(language_); model != words_.models().end()) {
            ownScore = model->second.score(lower(head_));
        }
        // A dictionary answer decides alone. Without one, the typed form is protected if its own
        // model scores it at absFloor or higher; with neither answer nor score it is not
        // protected.
        bool protect = known ? *known : ownScore && *ownScore >= gates.absFloor;
        Log::write("layout/gate: " + Log::userText(head_) + " cur=" + language_ +
                   " dict=" + (known ? (*known ? "true" : "false") : "-") +
                   " curScore=" + (ownScore ? twoDecimals(*ownScore) : "-") + " m=" + twoDecimals(margin_) +
                   " → " + (protect ? "PROTECT" : "flip"));
        // The veto to clear may come from an earlier word, as lastVeto_ starts out from the typing
        // context. Left in place, it would be named in end as the cause of a later drop.
        if (!protect) {
            flipDecided_ = true;
            clearVeto();
        } else if (!markedR17_) {
            note("dictionary-protected-source");
            return lastChance();
        }
    }
    // Words that exist on both layouts are kept unless the recent language supports the flip. The
    // trailing keys are left out of the lookup, so a sign after the word does not hide it.
    if (!sameAsContext_ && LayoutWordLists::twinWords(language_).contains(lower(joined(rest)))) {
        note("twin");
        return lastChance();
    }
    return conversionChecks();
}

bool WordEvaluation::secondChances() {
    // A reading found here replaces best_ and reading_, so the final checks judge the new pair.
    // margin_ keeps the value from the scoring.
    if (auto flipped = tests_.leadingSignReading(head_, language_, LayoutRules::flippedIsWord())) {
        Log::write("layout/gate: " + Log::userText(head_) + "->" + Log::userText(flipped->second) +
                   " leading sign is a " + flipped->first + " letter, flipped reading is a " +
                   flipped->first + " word -> flip (R34)");
        best_ = flipped->first;
        reading_ = flipped->second;
        rule_ = "R34";
        return conversionChecks();
    }
    // An unset recent language passes this test as well, so the short reading is also tried before
    // any language is established.
    if (clean() && recentLang_ != "en" && modes_.frontmostAppMode() == LayoutAppMode::normal) {
        if (auto obvious = tests_.obviousRussianReading(head_, language_, LayoutRules::shortReading())) {
            Log::write("layout/gate: " + Log::userText(head_) + "->" + Log::userText(*obvious) +
                       " short, not an English word, frequent Russian reading -> flip");
            best_ = "ru";
            reading_ = *obvious;
            rule_ = "short-reading";
            return conversionChecks();
        }
    }
    return lastChance();
}

bool WordEvaluation::lastChance() {
    // Asks for more than the short reading above: the recent language must be Russian, an unset
    // one is not enough, and some letter must sit on a punctuation key.
    if (LayoutRules::shortPunctWord() && recentLang_ == "ru" && language_ != "ru" &&
        LayoutWordTests::hasSignKeyRussianLetter(head_, language_)) {
        std::optional<std::string> reading = words_.readingOf(head_, language_, "ru");
        if (reading && LayoutWordLists::russianFunctionWords().contains(lower(*reading))) {
            Log::write("layout/gate: " + Log::userText(head_) + "->" + Log::userText(*reading) +
                       " R52 letter on a punctuation key + frequent Russian word in Russian context -> flip");
            best_ = "ru";
            reading_ = *reading;
            rule_ = "R52";
            return conversionChecks();
        }
    }
    return end();
}

bool WordEvaluation::conversionChecks() {
    bool signKey =
        LayoutRules::punctKeyLetter() && LayoutWordTests::hasSignKeyLetter(head_, language_, best_);
    // Here a holds the letters typed and b the letters of the reading, both lowercase. They can
    // differ in length when a sign key carries a letter: "b," read as "иб" gives one letter
    // against two.
    std::string a = LayoutText::lettersOnly(lower(head_));
    std::string b = LayoutText::lettersOnly(lower(reading_));
    bool evidence = false;
    // For one letter against one, evidence means that the typed letter is no word while its
    // reading is.
    if (length(a) == 1 && length(b) == 1) {
        evidence =
            !LayoutWordData::isOneLetterWord(a, language_) && LayoutWordData::isOneLetterWord(b, best_);
    } else if (!a.empty() && !b.empty() && (signKey || words_.isKnownShortWord(a, language_) != true)) {
        // With a letter on a sign key, the typed letters are only a fragment, so their being a
        // known short word does not count against the reading.
        evidence = words_.isKnownWord(b, best_) == true;
        if (evidence && words_.isKnownOnlyInOtherCase(b, best_)) {
            // Noted as soon as it is recognised, so it stays in the verdict even if a later check
            // keeps the word.
            verdict_.brandsSeen.push_back(b);
        }
    }
    bool dictionaryEvidence = false;
    bool shortHoldWaived = false;
    if (evidence || phraseReading_) {
        // A one-character head with evidence escapes the short hold but does not count as
        // dictionary evidence, so it still needs a clean start and no line break further down.
        dictionaryEvidence = length(head_) >= 2 || phraseReading_;
        shortHoldWaived = true;
    }
    bool abbreviation = tests_.capsAbbreviationLanguage(head_, language_, reading_, best_) == best_;
    // Heads up to the short limit need evidence, a twin, a phrase start or an abbreviation. The
    // cast keeps the comparison signed on both sides.
    if (static_cast<std::int64_t>(length(head_)) <= LayoutRules::shortGateMaxLen() && !shortHoldWaived &&
        !twinOutweighs_ && !abbreviation) {
        decision("keep·short");
        return end();
    }
    // When neither side is a word, the recent language decides: it agrees with what was typed, so
    // the word stays.
    if (LayoutRules::unknownBothSides() && length(head_) >= 4 && recentLang_ == language_ && !a.empty() &&
        !b.empty() && words_.isKnownWord(a, language_) != true && words_.isKnownWord(b, best_) != true) {
        decision("keep·both-sides-not-words");
        return end();
    }
    // Abbreviations are exempt from both word requirements, as they need not be found in a
    // dictionary.
    if (!abbreviation) {
        if (tests_.englishReadingNeedsWord(head_, language_, best_, reading_, LayoutRules::enNeedsWord(),
                                           !LayoutRules::enNeedsWordStrip())) {
            decision("keep·not-an-english-word");
            return end();
        }
        // A decision already taken from the screen replaces the requirement for a Russian word.
        if (!screenDecided_ && tests_.russianReadingNeedsWord(
                                   head_, language_, best_, reading_, word_, LayoutRules::ruNeedsWord(),
                                   !LayoutRules::ruNeedsWordCtx(), !LayoutRules::ruNeedsWordStrict())) {
            decision("keep·not-a-russian-word");
            Log::write("layout/gate: " + Log::userText(head_) +
                       " cur=en - the Russian reading is not a word the dictionaries or the person know, "
                       "keep (R66)");
            return end();
        }
    }
    // An unclean start or a line break demands dictionary evidence. If both hold, the line break
    // is the one named.
    if (!(clean() && !lineBreak_) && !dictionaryEvidence) {
        decision(lineBreak_ ? "keep·enter" : "keep·correction");
        return end();
    }
    if (tests_.shouldPreserveTypingContext(head_, language_, best_, reading_)) {
        note("keep·typing-context");
        return end();
    }
    // The code goes to the log alone: live without a boundary, text when no dictionary backs it,
    // plain convert otherwise. The verdict's reason is rule_.
    decisionLine(!boundary_ ? "convert·live" : !dictionaryEvidence ? "convert·text" : "convert");
    std::string text = tests_.assembleConversion(split2_.lead + slashLead_, head_, tail2_ + split2_.trail,
                                                 reading_, language_, best_, LayoutRules::trailSignToEn());
    // Puts the rule in place of any reason left by earlier vetoes, whose notes stay in the
    // verdict. It has to come before the next step, which writes into the conversion it creates.
    // The recent language and previous word are not noted on this path.
    convert(text, best_, dictionaryEvidence, rule_);
    if (flipDecided_) {
        verdict_.conversion->notWrittenLine =
            "layout/gate: " + Log::userText(head_) + " flip to " + best_ + " dropped: not written";
    }
    return true;
}

bool WordEvaluation::end() {
    // The last veto may have been cleared or never set, hence the fallback text.
    std::string veto = lastVeto_.value_or("no gate named");
    if (flipDecided_) {
        Log::write("layout/gate: " + Log::userText(head_) + " flip to " + best_ + " dropped: " + veto);
    } else if (boundary_ && twinOutweighs_) {
        Log::write("layout/gate: " + Log::userText(head_) + " R17 twin to " + best_ + " dropped: " + veto);
    }
    // Reached with no reason when no step noted a veto, for instance when the model preferred the
    // typed language and no second chance applied.
    if (reason_.empty()) {
        reason_ = best_ == language_ ? "own-language" : "no-gate-named";
    }
    // Without a boundary the word may still be growing, so it must not become the previous word or
    // set the recent language.
    if (!boundary_) {
        return false;
    }
    // A word kept although another language scored better says little about the language in use,
    // so the recent one stays as it was.
    if (best_ == language_) {
        noteRecent(best_);
    }
    // Logged after noteRecent, so ctx shows the language this word has just set.
    decisionLine("keep");
    evaluator_.logKeptReading(head_, language_, best_, margin_);
    notePrevious(lower(head_));
    return false;
}

std::optional<std::string> WordEvaluation::phraseStartReading() const {
    if (!LayoutRules::phraseStartLanguage() || modes_.activeAppMode() != LayoutAppMode::normal) {
        return std::nullopt;
    }
    // Just a plain space counts as the boundary here; a live check without one, a line break or an
    // unclean start rules the phrase start out.
    if (boundary_ != " " || lineBreak_ || !clean()) {
        return std::nullopt;
    }
    // The word has to be the very first, with no recent language and no previous word, typed in
    // English and free of signs on both sides.
    if (recentLang_ || !typing_.prevWord().empty() || typing_.isNativeHoldActive() || language_ != "en" ||
        !split2_.lead.empty() || !split2_.trail.empty()) {
        return std::nullopt;
    }
    // Longer words in capitals may be abbreviations and are left to the other rules. A single
    // capital letter is let through, as it is how a sentence begins.
    if (length(head_) > 1 && head_ == platform::Text::uppercased(head_)) {
        return std::nullopt;
    }
    // Russian has to be expected from the start, either by the prior or by the pass given with
    // this word.
    if (services_.phraseStartPrior() != "ru" && !starterPass_) {
        return std::nullopt;
    }
    std::optional<std::string> reading = words_.readingOf(head_, "en", "ru");
    if (!reading || !LayoutWordLists::russianShortWords().contains(lower(*reading))) {
        return std::nullopt;
    }
    return reading;
}

void WordEvaluation::decisionLine(std::string_view code) const {
    // The line is built inside the lambda, so its text is put together only if the log calls for
    // it.
    Log::userTextLazy([&] {
        return "layout: " + Log::userText(word_) + " cur=" + language_ + " best=" + best_ +
               " m=" + twoDecimals(margin_) + " ctx=" + recentLang_.value_or("-") +
               " st=" + std::string(rawValue(start_)) + " -> " + std::string(code);
    });
}

} // namespace

LayoutWordEvaluator::LayoutWordEvaluator(const LayoutWordData& words, const LayoutWordTests& tests,
                                         const LayoutTypingState& typing, const LayoutPerAppModes& modes,
                                         const LayoutPackContext& packs, Services services)
    : words_(words), tests_(tests), typing_(typing), modes_(modes), packs_(packs),
      services_(std::move(services)) {}

// A new evaluation for each word, so no split, rule or veto of one call leaks into the next.
LayoutWordVerdict LayoutWordEvaluator::judge(const Word& word) const {
    return WordEvaluation(*this, words_, tests_, typing_, modes_, packs_, services_, word).run();
}

std::optional<LayoutWordEvaluator::Scores>
LayoutWordEvaluator::scoreReadings(std::string_view head, std::string_view language) const {
    std::map<std::string, std::string> readings;
    std::vector<std::pair<std::string, double>> scores;
    for (std::string_view pair : LayoutMaps::pairLanguages) {
        std::optional<std::string> reading = words_.readingOf(head, language, pair);
        if (!reading) {
            continue;
        }
        // Readings are stored apart from the scores, because a language can have a reading but no
        // model or no score.
        readings.emplace(pair, *reading);
        if (auto model = words_.models().find(std::string(pair)); model != words_.models().end()) {
            if (std::optional<double> score = model->second.score(*reading)) {
                scores.emplace_back(pair, *score);
            }
        }
    }
    if (scores.empty()) {
        return std::nullopt;
    }
    // If the typed language has no score, the lowest one stands in for it, so the margin cannot
    // fall below 0. With en at -3.5 and ru at -2.0 a word typed in English gets a margin of 1.5;
    // with ru alone it gets 0. The search for the lowest needs a non-empty list, which the return
    // above ensures.
    auto own = std::ranges::find(scores, language, &std::pair<std::string, double>::first);
    double ownScore = own != scores.end()
                          ? own->second
                          : std::ranges::min(scores, {}, &std::pair<std::string, double>::second).second;
    std::string best(language);
    // lowest() is the most negative double; min() would be a tiny positive number and would beat
    // negative scores.
    double bestScore = std::numeric_limits<double>::lowest();
    for (const auto& [pair, score] : scores) {
        // The strict comparison gives a tie to the language that comes first in pairLanguages.
        if (score > bestScore) {
            best = pair;
            bestScore = score;
        }
    }
    auto reading = readings.find(best);
    return Scores{best, reading != readings.end() ? reading->second : std::string(head),
                  bestScore - ownScore};
}

// Changes no decision: it leaves a trace of kept words that look like missed conversions. Heads
// with signs, single letters and an empty corpus are passed over.
void LayoutWordEvaluator::logKeptReading(std::string_view head, std::string_view language,
                                         std::string_view best, double margin) const {
    if (language != "en" || length(head) < 2 || LayoutText::containsNonLetter(head) ||
        words_.corpusFreq().empty()) {
        return;
    }
    std::optional<std::string> reading = words_.readingOf(lower(head), "en", "ru");
    if (!reading || LayoutText::containsNonLetter(*reading)) {
        return;
    }
    auto count = words_.corpusFreq().find(*reading);
    // A frequency of 100 is the first to count as frequent, and a typed form that is a known
    // English word is not reported.
    if (count == words_.corpusFreq().end() || count->second <= 99 ||
        words_.isKnownWord(lower(head), "en") == true) {
        return;
    }
    Log::write("layout/gate: " + Log::userText(head) +
               " kept, its ru reading is a frequent word and the typed one is not a word (best=" +
               std::string(best) + " m=" + twoDecimals(margin) + ")");
}

} // namespace marlet
