#pragma once

#include "layout/LayoutText.hpp"
#include "layout/TypingContextProfile.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

class LayoutKeyTruth;
class LayoutPackContext;
class LayoutTypingState;
class LayoutWordData;

// The tests the judgements ask of a token: how it splits into signs and core, which language it is
// typed in, whether a reading of it needs to be a word, how its conversion is assembled, and
// whether the words before it hold it as typed. Questions only: the one state it keeps is the
// typing-context guard's settings. Main thread.
class LayoutWordTests {
public:
    using Words = LayoutText::Set;

    // A token cut into the signs around it and what lies between.
    struct Split {
        std::string lead;
        std::string core;
        std::string trail;
    };

    enum class TypingContextTypoHold { always, never, unlessForeignWord };

    LayoutWordTests(const LayoutWordData& words, const LayoutTypingState& typing,
                    const LayoutKeyTruth& keyTruth, const LayoutPackContext& packs);
    LayoutWordTests(const LayoutWordTests&) = delete;
    LayoutWordTests& operator=(const LayoutWordTests&) = delete;

    // --- Word tests.
    Split splitPunctuation(std::string_view token, const Words& set, std::optional<std::string_view> language,
                           bool leadingSign) const;
    std::optional<std::string> punctuationSplitLanguage(std::string_view token, std::string_view language,
                                                        bool flag) const;
    static Split splitSlashes(std::string_view text);
    // Head and digit tail.
    static std::pair<std::string, std::string> splitDigitTail(std::string_view text,
                                                              std::string_view language);
    // A reading that begins a link, and its language.
    std::optional<std::pair<std::string, std::string>> urlReading(std::string_view text,
                                                                  std::string_view language) const;
    static bool isCommandForm(std::string_view token);
    static bool hasDigitOrCodeSign(std::string_view text);
    std::optional<std::string> languageOfWord(std::string_view token) const;
    bool isRussianContext() const;
    bool isRussianAbbreviation(std::string_view lowercasedWord, bool rule) const;
    static bool isRussianWordOrHyphen(std::string_view text);
    std::optional<std::string> capsAbbreviationLanguage(std::string_view head, std::string_view language,
                                                        std::string_view reading,
                                                        std::string_view best) const;
    bool hasInnerMark(std::string_view head, std::optional<std::string_view> language, bool rule,
                      bool leadingSign) const;
    static bool hasSignKeyLetter(std::string_view head, std::string_view language, std::string_view target);
    static bool hasSignKeyRussianLetter(std::string_view head, std::string_view language);
    static bool containsLetterSign(const std::vector<std::string>& characters);
    static bool convertsToLetter(std::string_view character, std::string_view language,
                                 std::string_view target);
    // The language a word shares with the letter flush left of it, while the switch is on.
    std::optional<std::string> sharedLetterLanguage(std::string_view word,
                                                    const std::optional<std::string>& next, bool on) const;

    // --- Reading tests.
    std::optional<std::pair<std::string, std::string>>
    leadingSignReading(std::string_view head, std::string_view language, bool rule) const;
    std::optional<std::string> obviousRussianReading(std::string_view head, std::string_view language,
                                                     bool rule) const;
    bool englishReadingNeedsWord(std::string_view head, std::string_view language, std::string_view best,
                                 std::string_view reading, bool rule, bool keepSigns) const;
    bool russianReadingNeedsWord(std::string_view head, std::string_view language, std::string_view best,
                                 std::string_view reading, std::string_view token, bool rule,
                                 bool outsideContext, bool nearMiss) const;
    std::optional<bool> isKnownRussianText(std::string_view text, bool strict) const;
    bool hasNearRussianWord(std::string_view text, std::int64_t minimumLength) const;
    bool liveEnglishPrefixHolds(std::string_view typed, std::string_view source, std::string_view target,
                                std::string_view reading, std::optional<bool> rule = std::nullopt) const;
    bool liveRussianReadingNeedsWord(std::string_view source, std::string_view target,
                                     std::string_view reading, bool rule, bool outsideContext) const;

    // --- Converted token assembly.
    std::string assembleConversion(std::string_view lead, std::string_view core, std::string_view trail,
                                   std::string_view reading, std::string_view source, std::string_view target,
                                   bool trailSignRule) const;
    std::string mirrorTailSign(std::string_view core, std::string_view reading, std::string_view source,
                               std::string_view target, bool rule) const;
    static std::string letterTailByVowel(std::string_view core, std::string_view reading,
                                         std::string_view source, std::string_view target);

    // --- The typing-context guard: a word that resembles a word of the language typed around it.
    bool shouldPreserveTypingContext(std::string_view word, std::string_view source, std::string_view target,
                                     std::string_view reading) const;
    std::optional<std::string> shortPairContextLanguage(std::string_view word, std::string_view language,
                                                        std::string_view fieldText, std::size_t location,
                                                        std::size_t length) const;
    bool typingContextGuardEnabled() const { return typingContextGuardEnabled_; }
    void setTypingContextGuardEnabled(bool enabled) { typingContextGuardEnabled_ = enabled; }
    TypingContextTypoHold typingContextTypoHold() const { return typingContextTypoHold_; }
    void setTypingContextTypoHold(TypingContextTypoHold hold) { typingContextTypoHold_ = hold; }
    std::int64_t typingContextForeignWordMinLength() const { return typingContextForeignWordMinLength_; }
    void setTypingContextForeignWordMinLength(std::int64_t length) {
        typingContextForeignWordMinLength_ = length;
    }

private:
    const LayoutWordData& words_;
    const LayoutTypingState& typing_;
    const LayoutKeyTruth& keyTruth_;
    const LayoutPackContext& packs_;
    bool typingContextGuardEnabled_ = true;
    TypingContextTypoHold typingContextTypoHold_ = TypingContextTypoHold::unlessForeignWord;
    std::int64_t typingContextForeignWordMinLength_ = 3;
};

} // namespace marlet
