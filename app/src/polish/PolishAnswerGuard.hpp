#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace marlet {

// What one polish knows of where its text stands.
class LayoutSwitcher;

struct PolishContext {
    bool typedByHand = true;
    bool atSentenceStart = false;
    bool allowYo = false;

    // The context of `text`, cut from `wholeText` at the UTF-16 offset `startUTF16`.
    static PolishContext make(std::string_view text, std::string_view wholeText, std::size_t startUTF16,
                              const LayoutSwitcher& switcher);
    // Russian by the language guess, or, when the guess cannot tell, by the current input source.
    static bool allowsYo(std::string_view text, const LayoutSwitcher& switcher);
    // Back from the UTF-16 offset over spaces and tabs: the start of the text, a sentence end or a
    // line break.
    static bool isSentenceStartAt(std::u16string_view fieldText, std::size_t offset);
};

// Every corrector answer passes here before anything of it reaches the person's field: the
// corrector's marks are merged into the person's words, protected words and the ё rule hold,
// capitals invented mid-sentence are lowered, the surrounding white space comes back exactly and
// no sentence end the person did not type is added.
namespace PolishAnswerGuard {

// The word knowledge the guard is given by the polish client.
struct WordTests {
    std::function<bool(std::string_view)> isProtected; // the corrector may not change the word
    std::function<bool(std::string_view)> isYoGuarded; // no е/ё/о repair of the word
    std::function<bool(std::string_view)> isKnownForm; // a known word form (lower-cased)
};

struct Result {
    std::string text;
    int rejectedWords = 0;
    bool applied = false;
    bool trusted = false;
};

// The switcher's word knowledge: polish terms and the Russian word forms.
WordTests wordTestsOf(const LayoutSwitcher& switcher);

Result apply(const std::string& personText, const std::string& answer, const PolishContext& context,
             const WordTests& tests);
// The merged text with capitals lowered where the person wrote lower case mid-sentence.
std::string repairWordCase(std::string_view personText, std::string_view mergedText);
// Without a sentence end of the person's, the result's closing terminators are removed.
std::string trimAddedSentenceEnd(std::string_view personText, std::string_view result);

} // namespace PolishAnswerGuard
} // namespace marlet
