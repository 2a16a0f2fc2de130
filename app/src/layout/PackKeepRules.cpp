/*
 * Sends a finished word through a chain of early exits, each ending in a keep, a pass or a
 * conversion. The machine's packs and the current keyboard source come first, then the Arabic
 * restrictions, then the word's language and what a Russian or pack keyboard allows. A word that
 * gets through all of these goes to judgeReadings, which works with the callbacks packDecision
 * builds. Recorder turns the outcome into a LayoutWordVerdict and carries the notes along, so its
 * fields must be filled in before the exit that needs them.
 */
#include "layout/PackKeepRules.hpp"

#include "common/Log.hpp"
#include "keyexit/SyntheticTextSafety.hpp"
#include "layout/ArabicLayoutPilot.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/PackJudgement.hpp"
#include "layout/PackRules.hpp"

#include <algorithm>

namespace marlet::LayoutLanguagePacks {
namespace {

using LayoutText::contains;

constexpr std::string_view arabicSource = ArabicLayoutPilot::arabicSourceID;

using Note = LayoutWordVerdict::Note;

// The verdicts of the step, a keep noted in the typing context when the caller asks for it.
struct Recorder {
    // Held by reference, as the word is held by view, so a Recorder must not outlive the call that
    // made it.
    const LayoutPackContext& context;
    std::string_view word;
    bool recordContext;
    // The Cyrillic language the word's letters tell, noted first whatever the step decides.
    std::optional<std::string> cyrillicLanguage{};

    // Without a keyboard language the keep still notes the previous word but no recent language.
    // With recordContext off it equals unrecordedKeep.
    LayoutWordVerdict keep(const std::optional<std::string>& keyboardLanguage = std::nullopt) const {
        LayoutWordVerdict verdict = unrecordedKeep();
        std::vector<Note> kept = keptNotes(keyboardLanguage);
        verdict.notes.insert(verdict.notes.end(), kept.begin(), kept.end());
        return verdict;
    }
    // Base of the other verdicts, so the Cyrillic note also reaches a pass and a conversion.
    // Neither the word nor the keyboard language is noted, even when recordContext is on.
    LayoutWordVerdict unrecordedKeep() const {
        LayoutWordVerdict verdict;
        verdict.reason = "R68";
        if (cyrillicLanguage) {
            verdict.notes.push_back({Note::Kind::cyrillicLanguage, cyrillicLanguage});
        }
        return verdict;
    }
    LayoutWordVerdict pass() const {
        LayoutWordVerdict verdict = unrecordedKeep();
        verdict.reason.clear();
        verdict.decided = false;
        return verdict;
    }
    // A conversion not written counts as a keep on the keyboard's language.
    LayoutWordVerdict convert(std::string text, std::string to, const std::string& keyboardLanguage) const {
        LayoutWordVerdict verdict = unrecordedKeep();
        // The keep notes travel inside the conversion and not in verdict.notes, which keeps them
        // apart from the Cyrillic note that holds either way.
        verdict.conversion = LayoutWordVerdict::Conversion{std::move(text), std::move(to), false,
                                                           std::nullopt, keptNotes(keyboardLanguage)};
        return verdict;
    }
    std::vector<Note> keptNotes(const std::optional<std::string>& keyboardLanguage) const {
        std::vector<Note> notes;
        if (recordContext) {
            if (keyboardLanguage) {
                notes.push_back({Note::Kind::recentLanguage, keyboardLanguage});
            }
            notes.push_back({Note::Kind::previousWord, LayoutText::lowercased(word)});
        }
        return notes;
    }
    void line(std::string_view cur, std::string_view reason) const {
        Log::userTextLazy([&] {
            return "layout/R68: " + Log::userText(word) + " cur=" + std::string(cur) + " → keep (" +
                   std::string(reason) + ")";
        });
    }
};

// Arabic text that the pilot does not handle, or that synthetic keys may not type, stays as typed.
bool arabicRefuses(std::string_view text) {
    return ArabicLayoutPilot::refusal(text) || SyntheticTextSafety::refusal(text);
}

// With the pack-word rule off, or the keyboard language undecided: pack sources keep, a Russian
// layout leaves the word to the evaluator, anything else keeps.
LayoutWordVerdict withoutJudgement(const Recorder& record, const Machine& machine) {
    // Tested before the Russian layout: a word on a pack source is kept even when Russian is there
    // too.
    if (isOnPackSource(record.context)) {
        return record.keep();
    }
    return machine.russian ? record.pass() : record.keep();
}

} // namespace

// The callbacks capture the context by reference, so the decision must not be used after the
// context is gone.
PackDecision packDecision(const LayoutPackContext& context) {
    PackDecision decision;
    decision.isWord = [&context](std::string_view word, std::string_view language, bool strict) {
        return isWord(word, language, strict, context);
    };
    decision.convert = [&context](std::string_view text, std::string_view from, std::string_view to) {
        // Arabic in either direction goes through the pilot, which needs the current and enabled
        // sources. They are read anew at each call, not when the decision is built.
        if (from == "ar" || to == "ar") {
            return ArabicLayoutPilot::convert(text, from, to, context.keyTruth().currentSourceID(),
                                              enabledSourceIDs());
        }
        return context.words().readingOf(text, from, to);
    };
    decision.soloWord = [](std::string_view character, std::string_view language) {
        return isSoloWord(character, language);
    };
    decision.preferredCyrillic = context.typing().lastNonEnglishTyped();
    if (PackRules::packTwinFreqRule()) {
        decision.twinWins = [&context](std::string_view typed, std::string_view typedLanguage,
                                       std::string_view reading, std::string_view readingLanguage) {
            return twinWins(typed, typedLanguage, reading, readingLanguage, context);
        };
    }
    return decision;
}

// The first exit that applies wins. Those above the assignment of record.cyrillicLanguage carry no
// Cyrillic note.
LayoutWordVerdict applyKeepRules(const LayoutPackContext& context, std::string_view word,
                                 bool recordContext) {
    Recorder record{context, word, recordContext};
    Machine machine = currentMachine();
    if (machine.packs.empty()) {
        return record.pass();
    }
    std::optional<std::string> source = context.keyTruth().currentSourceID();
    bool arabic = contains(machine.packs, "ar");
    bool arabicList = arabic && hasArabicWordList(context);
    // Without a word list no reading can be confirmed as Arabic. The Arabic keyboard then keeps,
    // and so does a machine whose single pack is Arabic and that has no Russian. With Russian or a
    // second pack the word goes on, and Arabic is struck from the candidates further down.
    if (arabic && !arabicList) {
        if (source == arabicSource) {
            return record.keep();
        }
        if (!machine.russian && machine.packs == std::vector<std::string>{"ar"}) {
            return record.keep();
        }
    }
    // Stands before the rule switch on purpose of order: with the pack-word rule off, a refused
    // Arabic word could otherwise pass to the evaluator on a machine with Russian.
    if (arabic &&
        (source == arabicSource ||
         wordLanguageForKeepRules(word, machine.packs, machine.russian, context) == "ar") &&
        arabicRefuses(word)) {
        return record.keep();
    }
    if (!PackRules::packWordsRule()) {
        return withoutJudgement(record, machine);
    }
    std::optional<std::string> cur = wordLanguageForKeepRules(word, machine.packs, machine.russian, context);
    if (!cur) {
        return withoutJudgement(record, machine);
    }
    // Set before the exits below, so each verdict from here on carries the note, a pass included.
    record.cyrillicLanguage = cyrillicLanguageOfWord(word, *cur, machine.packs, machine.russian, context);

    // A word typed in Russian is never converted here: it is kept when a pack may be meant and
    // otherwise left to the evaluator. The two keeps are alike except for the logged reason.
    if (*cur == "ru") {
        std::vector<std::string> cyrillic;
        std::ranges::copy_if(machine.packs, std::back_inserter(cyrillic),
                             [](const std::string& language) { return pack(language)->cyrillic; });
        if (otherCyrillicReadingIsWord(word, "ru", cyrillic, context)) {
            record.line("ru", "a pack word on the Russian keyboard");
            return record.keep(cur);
        }
        if (nonCyrillicPackReadingIsWord(word, machine.packs, context)) {
            record.line("ru", "a word of a non-Cyrillic pack on the Russian keyboard");
            return record.keep(cur);
        }
        return record.pass();
    }
    bool onPackKeyboard = contains(machine.packs, *cur);
    // An English word typed on a non-Cyrillic pack keyboard must reach the judgement. Without
    // this, a token that also reads as a Russian word would be kept by the next test. The pack is
    // looked up only once the language is known to be among the machine's packs.
    bool skipToJudgement =
        onPackKeyboard && !pack(*cur)->cyrillic && englishReadingIsWord(word, *cur, context);
    if (machine.russian && onPackKeyboard && !skipToJudgement &&
        otherCyrillicReadingIsWord(word, *cur, {"ru"}, context)) {
        record.line(*cur, "a Russian word on the " + *cur + " keyboard");
        return record.keep(cur);
    }

    // From a pack keyboard the only target is English, so one pack is never converted into
    // another. From elsewhere the targets are the packs plus Russian if present: packs {"ar"} with
    // Russian give {"ar", "ru"}.
    std::vector<std::string> candidates{"en"};
    if (!onPackKeyboard) {
        candidates = machine.packs;
        if (machine.russian) {
            candidates.emplace_back("ru");
        }
    }
    if (arabic) {
        TypingFixLanguages::SourceIDs enabled = enabledSourceIDs();
        if ((*cur == "ar" || source == arabicSource) &&
            ArabicLayoutPilot::pairRefusal(*cur, source, enabled)) {
            return record.keep(cur);
        }
        // Arabic stays a target only for an English word, with a word list and a pair the pilot
        // does not refuse. Failing one of these, the other candidates are still judged.
        bool arabicCandidate =
            *cur == "en" && arabicList && !ArabicLayoutPilot::pairRefusal("en", source, enabled);
        if (!arabicCandidate) {
            std::erase(candidates, "ar");
        }
    }
    // The signs of all base packs are merged, so one set serves whichever candidate is being
    // tested.
    LayoutText::Set signs;
    for (const LayoutLanguagePack& base : basePacks()) {
        signs.insert(base.wordSigns.begin(), base.wordSigns.end());
    }
    PackDecision decision = packDecision(context);
    // What this word's own letters tell outranks the language of earlier typing that packDecision
    // filled in.
    if (record.cyrillicLanguage) {
        decision.preferredCyrillic = record.cyrillicLanguage;
    }
    PackVerdict verdict = judgeReadings(word, *cur, candidates, signs, decision);
    switch (verdict.kind) {
    case PackVerdict::Kind::pass:
        return record.pass();
    case PackVerdict::Kind::keep:
        record.line(*cur, verdict.reason);
        return record.keep(cur);
    case PackVerdict::Kind::convert:
        break;
    }
    // A conversion touching Arabic is checked again before it is handed on. The text must equal
    // the conversion of the whole word, so one pieced together from a converted core and the typed
    // edges passes only where both agree. A failure here keeps the word without noting it in the
    // typing context.
    if (*cur == "ar" || verdict.to == "ar") {
        if (ArabicLayoutPilot::refusal(verdict.text) || SyntheticTextSafety::refusal(word) ||
            ArabicLayoutPilot::convert(word, *cur, verdict.to, source, enabledSourceIDs()) != verdict.text) {
            return record.unrecordedKeep();
        }
    }
    Log::write("layout/R68: " + Log::userText(word) + " -> " + Log::userText(verdict.text) + " (" + *cur +
               " -> " + verdict.to + ")");
    return record.convert(verdict.text, verdict.to, *cur);
}

} // namespace marlet::LayoutLanguagePacks
