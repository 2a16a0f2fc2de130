/*
 * Puts a converted word back together with the signs around it, deciding for each doubtful sign
 * whether it stays as typed or becomes what its key gives in the target layout. assembleConversion
 * first settles the end of the core through mirrorTailSign and letterTailByVowel, then, for
 * Russian, tries the whole typed text as one word.
 */
#include "common/Log.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"

#include <algorithm>

namespace marlet {
namespace {

using LayoutText::isOnlyLetters;
using LayoutText::joined;

constexpr std::size_t tailSignMinCore = 3;

} // namespace

std::string LayoutWordTests::assembleConversion(std::string_view lead, std::string_view core,
                                                std::string_view trail, std::string_view reading,
                                                std::string_view source, std::string_view target,
                                                bool trailSignRule) const {
    std::string mirrored = mirrorTailSign(core, reading, source, target, trailSignRule);
    std::string result =
        std::string(lead) + letterTailByVowel(core, mirrored, source, target) + std::string(trail);
    if (target != "ru") {
        return result;
    }
    std::string typed = std::string(lead) + std::string(core) + std::string(trail);
    std::vector<std::string> characters = LayoutText::characters(typed);
    if (!std::ranges::any_of(characters,
                             [](const std::string& c) { return LayoutWordLists::punctAll().contains(c); })) {
        return result;
    }
    // A sign in lead or trail may be a letter of the word. Where the comma key gives "б", lead ","
    // and core "fpf" assemble to ",аза", but the whole reads "база" and wins if that is a known
    // word.
    std::optional<std::string> whole = words_.readingOf(typed, source, "ru");
    if (whole && isOnlyLetters(*whole) && words_.isKnownWord(LayoutText::lowercased(*whole), "ru") == true) {
        return *whole;
    }
    return result;
}

std::string LayoutWordTests::mirrorTailSign(std::string_view core, std::string_view reading,
                                            std::string_view source, std::string_view target,
                                            bool rule) const {
    std::vector<std::string> characters = LayoutText::characters(core);
    std::vector<std::string> read = LayoutText::characters(reading);
    // The tail is cut from both strings by position, so they must have the same number of
    // characters.
    if (!rule || characters.empty() || read.size() != characters.size()) {
        return std::string(reading);
    }
    // A sign whose key gives a letter in the target layout is no tail sign, because it may belong
    // to the word.
    auto isTailSign = [&](const std::string& c) {
        return !LayoutText::isLetter(c) && LayoutWordLists::punctAll().contains(c) && c != "'" &&
               !convertsToLetter(c, source, target);
    };
    if (!isTailSign(characters.back())) {
        return std::string(reading);
    }
    // Searching from the end finds the unbroken run of signs. Six letters and two signs give n = 2
    // and before = 6, which passes the minimum of 3.
    auto tailStart = std::find_if_not(characters.rbegin(), characters.rend(), isTailSign).base();
    std::size_t n = static_cast<std::size_t>(characters.end() - tailStart);
    std::size_t before = characters.size() - n;
    if (before < tailSignMinCore) {
        return std::string(reading);
    }
    std::string tail = joined(characters, before, characters.size());
    std::string readingHead = joined(read, 0, read.size() - n);
    std::optional<std::string> mirror = words_.readingOf(tail, source, target);
    // The typed signs are kept only if conversion would change them and the rest is a known target
    // word on its own; a lookup without an answer counts as unknown.
    if (!mirror || *mirror == tail || !isOnlyLetters(readingHead) ||
        words_.isKnownWord(LayoutText::lowercased(readingHead), target, true) != true) {
        return std::string(reading);
    }
    Log::write("layout/gate: " + Log::userText(core) + "->" + Log::userText(reading) + " tail sign «" + tail +
               "» is already punctuation, not adding the mirror «" + *mirror + "» -> " +
               Log::userText(readingHead + tail) + " (R45)");
    return readingHead + tail;
}

// Decides whether a final sign that doubles as a Russian letter ends the word or follows it,
// judging by the letter before it.
std::string LayoutWordTests::letterTailByVowel(std::string_view core, std::string_view reading,
                                               std::string_view source, std::string_view target) {
    std::vector<std::string> characters = LayoutText::characters(core);
    if (target != "ru" || characters.empty()) {
        return std::string(reading);
    }
    if (!LayoutWordLists::punctLetterTrail().contains(characters.back()) || characters.size() < 2) {
        return std::string(reading);
    }
    std::optional<std::string> shorter =
        LayoutMaps::convert(joined(characters, 0, characters.size() - 1), source, "ru");
    if (!shorter || shorter->empty()) {
        return std::string(reading);
    }
    // After a vowel the letter is kept: "lf." stays "даю". After a consonant the sign is kept:
    // "ghbdtn," becomes "привет,". Both assume the usual Russian layout and that the trail set
    // holds these signs.
    if (LayoutWordLists::ruVowels().contains(LayoutText::characters(*shorter).back())) {
        return std::string(reading);
    }
    return *shorter + characters.back();
}

} // namespace marlet
