#include "layout/LeftoverLatin.hpp"

#include "accessibility/TextWriteTrace.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/RuForms.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Text;

constexpr std::size_t leftTextLimit = 48;
constexpr std::size_t candidateMinLength = 4;
constexpr std::size_t collectedMin = 2;

struct Candidate {
    std::string typed;
    std::string collected; // the Russian letters before it, in text order
};

bool isOneScalar(std::string_view character, char32_t from, char32_t to) {
    std::vector<char32_t> scalars = Text::codePoints(character);
    return scalars.size() == 1 && scalars[0] >= from && scalars[0] <= to;
}

bool isRussianScalar(std::string_view character) {
    std::vector<char32_t> scalars = Text::codePoints(character);
    return scalars.size() == 1 && ((scalars[0] >= U'\u0410' && scalars[0] <= U'\u044F') ||
                                   scalars[0] == U'\u0401' || scalars[0] == U'\u0451');
}

// The typed Latin letter before the final space, and the Russian letters of the word it ends.
std::optional<Candidate> candidateIn(std::string_view text, bool startIsWordStart) {
    std::vector<std::string> characters = Text::graphemes(text);
    if (characters.size() < candidateMinLength || characters.back() != " ") {
        return std::nullopt;
    }
    const std::string& typed = characters[characters.size() - 2];
    if (!isOneScalar(typed, U'a', U'z')) {
        return std::nullopt;
    }
    std::size_t end = characters.size() - 2;
    std::size_t at = end;
    while (at > 0 && LayoutText::isLetter(characters[at - 1])) {
        if (!isRussianScalar(characters[at - 1])) {
            return std::nullopt;
        }
        --at;
    }
    std::size_t collected = end - at;
    if (collected < collectedMin) {
        return std::nullopt;
    }
    if (at > 0) {
        std::vector<char32_t> stop = Text::codePoints(characters[at - 1]);
        if (!stop.empty() && (Text::isDecimalDigit(stop.front()) || stop.front() == U'_')) {
            return std::nullopt;
        }
    } else if (!startIsWordStart) {
        return std::nullopt;
    }
    std::string letters;
    for (std::size_t i = at; i < end; ++i) {
        letters += characters[i];
    }
    return Candidate{typed, letters};
}

} // namespace

std::pair<std::int64_t, std::string>
LeftoverLatin::extendCorrection(std::int64_t erase, std::string text,
                                const std::optional<LeftoverLatin>& leftover, bool reverse) {
    if (!leftover) {
        return {erase, std::move(text)};
    }
    std::string front = reverse ? leftover->typedWithSpace() : leftover->shownWithSpace();
    std::string erased = reverse ? leftover->shownWithSpace() : leftover->typedWithSpace();
    return {erase + static_cast<std::int64_t>(Text::graphemeCount(erased)), front + text};
}

std::optional<LeftoverLatin> LeftoverLatin::find(const LayoutTypingState& typing,
                                                 const LayoutSourceWatch& sourceWatch,
                                                 const LayoutWordData& words, std::string_view target,
                                                 std::optional<bool> force,
                                                 const std::function<bool(std::string_view)>& wordTest) {
    bool on = force                         ? *force
              : typing.forceLeftoverLatin() ? *typing.forceLeftoverLatin()
                                            : LayoutRules::leftoverLatin();
    if (!on || target != "ru" || typing.ownFieldWriter()) {
        return std::nullopt;
    }
    std::optional<std::string> neighbour =
        typing.tokenLeftNeighbour() ? typing.tokenLeftNeighbour() : typing.boundaryTokenLeftNeighbour();
    if (neighbour != " " || typing.leftNeighbourCharacter() != " ") {
        return std::nullopt;
    }
    if (!typing.leftoverArm() || typing.leftoverArm()->at != typing.leftOfWord().at ||
        typing.leftoverArm()->writeCount != TextWriteTrace::writeCount()) {
        return std::nullopt;
    }
    std::optional<Candidate> candidate =
        candidateIn(typing.leftOfWord().text, Text::graphemeCount(typing.leftOfWord().text) < leftTextLimit);
    if (!candidate) {
        return std::nullopt;
    }
    std::optional<std::string> shown = LayoutMaps::convert(candidate->typed, "en", "ru");
    if (!shown || Text::graphemeCount(*shown) != 1 ||
        !std::ranges::all_of(Text::codePoints(*shown), [](char32_t c) {
            return (c >= U'\u0410' && c <= U'\u044F') || c == U'\u0401' || c == U'\u0451';
        })) {
        return std::nullopt;
    }
    if (!sourceWatch.lastSourceChange() ||
        sourceWatch.lastSourceChange()->origin != InputSourceOrigin::external ||
        ManualInputSourceProfileV1::languageForSourceID(sourceWatch.lastSourceChange()->to) != "en") {
        return std::nullopt;
    }
    if (!sourceWatch.lastCyrillicKeyAt() ||
        *sourceWatch.lastCyrillicKeyAt() >= sourceWatch.lastSourceChange()->at) {
        return std::nullopt;
    }
    std::string word = LayoutText::lowercased(candidate->collected + *shown);
    bool known = wordTest ? wordTest(word) : words.isKnownWord(word, "ru") == true || RuForms::contains(word);
    if (!known) {
        return std::nullopt;
    }
    return LeftoverLatin{candidate->typed, *shown};
}

} // namespace marlet
