/*
 * Turns the corrector's answer into text that may replace the person's own. PolishContext supplies
 * what the surroundings allow, and WordTests the word checks. apply merges the answer into the
 * person's text, undoes capitals and closing marks that the merge brought in without need, and
 * puts the outer white space back. If the merge is not applied, the person's text comes back
 * unchanged.
 */
#include "polish/PolishAnswerGuard.hpp"

#include "common/Log.hpp"
#include "delivery/LangGuess.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/RuForms.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/PolishTerms.hpp"
#include "polish/PunctuationMerge.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace marlet {
namespace {

using platform::Text;

bool isTerminator(std::string_view character) {
    return character == "." || character == "!" || character == "?" || character == "…";
}

// Holds the same four marks as isTerminator, for text walked by UTF-16 unit instead of by
// character; the two must be changed together.
bool isTerminatorUnit(char16_t unit) {
    return unit == u'.' || unit == u'!' || unit == u'?' || unit == u'\u2026';
}

bool isSpaceOrTabUnit(char16_t unit) {
    return unit == u'\t' ||
           (!Text::isLineBreak(unit) && Text::generalCategory(unit) == platform::GeneralCategory::separator &&
            unit != u'\u2028' && unit != u'\u2029');
}

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// A character of several scalars, such as a letter with a combining mark, has no single case
// property, so it is tested by mapping. The second comparison shuts out characters without case,
// which both mappings leave alone.
bool isUpperCharacter(std::string_view c) {
    const auto scalars = Text::codePoints(c);
    if (scalars.size() == 1) {
        return Text::isUppercase(scalars.front());
    }
    return !scalars.empty() && Text::uppercased(c) == c && Text::lowercased(c) != c;
}

bool isLowerCharacter(std::string_view c) {
    const auto scalars = Text::codePoints(c);
    if (scalars.size() == 1) {
        return Text::isLowercase(scalars.front());
    }
    return !scalars.empty() && Text::lowercased(c) == c && Text::uppercased(c) != c;
}

// Runs that begin with a letter and go on over letters and "-", as [begin, end) of characters.
std::vector<std::pair<std::size_t, std::size_t>> wordRanges(const std::vector<std::string>& chars) {
    // "из-за" is one range, [0, 5), while "don't" gives two, [0, 3) and [4, 5), because an
    // apostrophe ends a word here.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < chars.size();) {
        if (!Text::isLetter(PunctuationMerge::firstScalar(chars[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < chars.size() && (Text::isLetter(PunctuationMerge::firstScalar(chars[end])) || chars[end] == "-")) {
            ++end;
        }
        ranges.emplace_back(i, end);
        i = end;
    }
    return ranges;
}

} // namespace

// The sentence start is judged in the whole field, as the text alone cannot show what stands
// before it; startUTF16 must therefore be an offset into wholeText.
PolishContext PolishContext::make(std::string_view text, std::string_view wholeText, std::size_t startUTF16,
                                  const LayoutSwitcher& switcher) {
    return {.typedByHand = true,
            .atSentenceStart = isSentenceStartAt(Text::toUtf16(wholeText), startUTF16),
            .allowYo = allowsYo(text, switcher)};
}

// The text itself decides first. Only when its language cannot be told, as may happen with a very
// short piece, does the current keyboard language count.
bool PolishContext::allowsYo(std::string_view text, const LayoutSwitcher& switcher) {
    switch (LangGuess::verdict(text, LangGuess::dictionaryAvailable())) {
    case LangGuess::Verdict::ru:
        return true;
    case LangGuess::Verdict::unknown:
        return switcher.keyTruth().currentLanguage() == "ru";
    default:
        return false;
    }
}

// In "Да. нет" with offset 4 the walk skips the space and meets ".", so this is a sentence start;
// in "Да, нет" it meets "," and is not. The start of the field counts as one, and an offset past
// the end is cut to the end.
bool PolishContext::isSentenceStartAt(std::u16string_view fieldText, std::size_t offset) {
    std::size_t at = std::min(offset, fieldText.size());
    while (at > 0 && !isSurrogate(fieldText[at - 1]) && isSpaceOrTabUnit(fieldText[at - 1])) {
        --at;
    }
    if (at == 0) {
        return true;
    }
    const char16_t unit = fieldText[at - 1];
    if (isSurrogate(unit)) {
        return false;
    }
    return isTerminatorUnit(unit) || Text::isLineBreak(unit);
}

namespace PolishAnswerGuard {

// Lowers a capital that the merge put inside a sentence: "привет мир" merged to "привет, Мир"
// becomes "привет, мир", but "привет. Мир" keeps its capital.
std::string repairWordCase(std::string_view personText, std::string_view mergedText) {
    const auto person = Text::graphemes(personText);
    auto merged = Text::graphemes(mergedText);
    const auto personWords = wordRanges(person);
    const auto mergedWords = wordRanges(merged);
    // Words are matched by their order alone, so a different number of words would pair the wrong
    // ones; the merged text is then left as it is.
    if (personWords.empty() || personWords.size() != mergedWords.size()) {
        return std::string(mergedText);
    }
    for (std::size_t k = 0; k < mergedWords.size(); ++k) {
        const std::size_t start = mergedWords[k].first;
        // The very first character is left to apply, which knows the sentence context, and a word
        // the person capitalised keeps its capital.
        if (start == 0 || !isUpperCharacter(merged[start]) ||
            !isLowerCharacter(person[personWords[k].first])) {
            continue;
        }
        std::size_t back = start;
        while (back > 0 && Text::beginsWithWhitespace(merged[back - 1]) &&
               !Text::isLineBreak(merged[back - 1])) {
            --back;
        }
        if (back == 0 || Text::isLineBreak(merged[back - 1]) || isTerminator(merged[back - 1])) {
            continue;
        }
        merged[start] = Text::lowercased(merged[start]);
    }
    return Text::joined(merged, "");
}

// If the person closed with a mark, the result is kept whole, whichever mark it ends in. Otherwise
// the full run goes: "Привет..." for "Привет" loses all three dots.
std::string trimAddedSentenceEnd(std::string_view personText, std::string_view result) {
    const auto person = Text::graphemes(Text::trimmed(personText));
    if (!person.empty() && isTerminator(person.back())) {
        return std::string(result);
    }
    auto chars = Text::graphemes(result);
    while (!chars.empty() && isTerminator(chars.back())) {
        chars.pop_back();
    }
    return Text::joined(chars, "");
}

// The first two tests hold the switcher by reference, so the returned object must not outlive it.
WordTests wordTestsOf(const LayoutSwitcher& switcher) {
    return {.isProtected = [&switcher](std::string_view word) { return PolishTerms::isProtected(word, switcher); },
            .isYoGuarded = [&switcher](std::string_view word) { return PolishTerms::isYoGuarded(word, switcher); },
            .isKnownForm = [](std::string_view word) { return RuForms::contains(word); }};
}

Result apply(const std::string& personText, const std::string& answer, const PolishContext& context,
             const WordTests& tests) {
    const std::string_view core = Text::trimmed(std::string_view(personText));
    // This subtraction needs `core` to be a view into personText itself. "  ok " splits into a
    // lead of two spaces, "ok" and a trail of one. For text of white space only, the lead takes
    // everything and the trail is empty.
    const std::size_t leadLength =
        core.empty() ? personText.size() : static_cast<std::size_t>(core.data() - personText.data());
    const std::string lead = personText.substr(0, leadLength);
    const std::string trail = personText.substr(leadLength + core.size());

    const bool trusted = PolishSetting::trustModel();
    PunctuationMerge::WordTest mayChange;
    // Without trust mayChange stays empty; with it, each word may change except the protected
    // ones, which are looked up in lower case.
    if (trusted) {
        mayChange = [&](std::string_view word) { return !tests.isProtected(Text::lowercased(word)); };
    }
    PunctuationMerge::PairTest acceptYo;
    if (PolishSetting::yoClassFixEnabled()) {
        // Both conditions must hold: the person's word is not guarded, and the change counts as a
        // ё repair judged by the known word forms.
        acceptYo = [&](std::string_view person, std::string_view model) {
            return !tests.isYoGuarded(Text::lowercased(person)) &&
                   PunctuationMerge::isYoClassRepair(person, model, tests.isKnownForm);
        };
    }
    const auto merged = PunctuationMerge::merge(personText, answer, mayChange, acceptYo,
                                                {.keepAuthorMarks = context.typedByHand,
                                                 .allowYo = context.allowYo,
                                                 .splitGlued = PunctuationMerge::splitGluedEnabled()});
    if (trusted && merged.rejectedWords > 0) {
        Log::write("polish: dictionary protected " + std::to_string(merged.rejectedWords) +
                   " of the person's words");
    }
    if (!merged.applied) {
        return {personText, merged.rejectedWords, false, trusted};
    }
    auto chars = Text::graphemes(merged.text);
    const auto personChars = Text::graphemes(core);
    // Within a sentence, a first letter the person wrote small stays small: "и потом" answered as
    // "И потом," becomes "и потом,".
    if (!context.atSentenceStart && !chars.empty() && !personChars.empty() &&
        isLowerCharacter(personChars.front()) && isUpperCharacter(chars.front())) {
        chars.front() = Text::lowercased(chars.front());
    }
    // The closing terminators go before the white space comes back, or a text that ends in white
    // space would keep a "." the person never typed.
    const std::string repaired =
        trimAddedSentenceEnd(personText, repairWordCase(core, Text::joined(chars, "")));
    return {lead + repaired + trail, merged.rejectedWords, true, trusted};
}

} // namespace PolishAnswerGuard
} // namespace marlet
