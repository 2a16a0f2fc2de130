/*
 * Strips recogniser markers from text and, where "<unk>" touches a Cyrillic letter, puts back the
 * letter it most likely stands for. clean() splits the text into units, each a grapheme or a whole
 * marker, then copies characters, drops markers and asks repair() about each such "<unk>".
 * repair() tries the whole word around the marker against a word test and takes the case from its
 * neighbours or the sentence start. cleanWords() does this word by word and carries the last
 * visible character along, so that a sentence start is recognised across words.
 */
#include "dictation/RecognizerMarkers.hpp"

#include "keyexit/SyntheticTextSafety.hpp"
#include "layout/RuForms.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::RecognizerMarkers {
namespace {

using platform::Text;

// Kept apart from the plain markers because it alone can be replaced by a letter; the others are
// just dropped.
constexpr std::string_view unkMarker = "<unk>";
constexpr std::string_view plainMarkers[] = {"<pad>", "<s>", "</s>"};
constexpr std::string_view sentenceEnds[] = {".", "!", "?", "…"};

// The first code point of well-formed UTF-8 (our text comes from ICU's grapheme split).
char32_t firstScalar(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    // The lead byte gives the length of the sequence. For "ё", bytes D1 91, the length is 2: D1 &
    // 1F gives 11, shifted by six bits 440, and with the low six bits of 91 the result is 451.
    const auto lead = static_cast<unsigned char>(text[0]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() < static_cast<std::size_t>(length)) {
        return 0xFFFD;
    }
    char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        scalar = (scalar << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return scalar;
}

bool hasWhitespace(std::string_view text) {
    return std::ranges::any_of(Text::codePoints(text), [](char32_t c) { return Text::isWhitespace(c); });
}

// An index past the end gives false, so callers may ask about the unit after the last one.
bool isCharacter(const std::vector<Unit>& units, std::size_t index, bool (*test)(char32_t)) {
    return index < units.size() && units[index].kind == Unit::Kind::character &&
           test(firstScalar(units[index].character));
}
bool isLetter(char32_t c) {
    return Text::isLetter(c);
}
bool isCyrillicLetter(char32_t c) {
    return c >= 0x400 && c <= 0x4FF && Text::isLetter(c);
}
bool isSpace(char32_t c) {
    return Text::isWhitespace(c);
}
bool isUnk(const std::vector<Unit>& units, std::size_t index) {
    return index < units.size() && units[index].kind == Unit::Kind::marker && units[index].isUnk;
}

bool endsSentence(std::string_view character) {
    return std::ranges::find(sentenceEnds, character) != std::end(sentenceEnds);
}

// The byte length of the marker that starts `text`, and whether it is "<unk>".
std::optional<std::pair<std::size_t, bool>> markerAt(std::string_view text) {
    if (text.starts_with(unkMarker)) {
        return std::pair(unkMarker.size(), true);
    }
    for (std::string_view marker : plainMarkers) {
        if (text.starts_with(marker)) {
            return std::pair(marker.size(), false);
        }
    }
    if (!text.starts_with("<|")) {
        return std::nullopt;
    }
    // The search starts after "<|", so "<|>" does not close itself. "<|en|>" closes at 4 and is 6
    // bytes long. Empty content, whitespace or angle brackets inside leave the text as ordinary
    // characters.
    const auto close = text.find("|>", 2);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const auto inside = text.substr(2, close - 2);
    if (inside.empty() || inside.find_first_of("<>") != std::string_view::npos || hasWhitespace(inside)) {
        return std::nullopt;
    }
    return std::pair(close + 2, false);
}

// The nearest character of the span before (step -1) or after (step +1) the marker at `index`.
std::optional<char32_t> nearestLetter(const std::vector<Unit>& units, std::size_t index, std::size_t first,
                                      std::size_t end, int step) {
    // The index is signed so that a step back from 0 gives -1 and ends the loop. Other markers in
    // the span are passed over.
    for (auto k = static_cast<std::ptrdiff_t>(index) + step;
         k >= static_cast<std::ptrdiff_t>(first) && k < static_cast<std::ptrdiff_t>(end); k += step) {
        if (units[k].kind == Unit::Kind::character) {
            return firstScalar(units[k].character);
        }
    }
    return std::nullopt;
}

// What stands for the "<unk>" at `index`: a letter, nothing, or none when the word reaches the end
// of a partial text (which is then cut before the marker).
std::optional<std::string> repair(const std::vector<Unit>& units, std::size_t index, bool isFinal,
                                  const std::optional<std::string>& previous, const WordTest& isWord) {
    const auto [first, end] = wordSpan(units, index);
    // More letters of this word may still arrive, so it cannot be tested yet.
    if (!isFinal && end == units.size()) {
        return std::nullopt;
    }
    // Every marker of the word is filled in at once: "вс<unk>" gives `yo` "всё" and `bare` "вс".
    std::string yo, bare;
    for (std::size_t k = first; k < end; ++k) {
        const bool marker = units[k].kind == Unit::Kind::marker;
        yo += marker ? "ё" : units[k].character;
        bare += marker ? "" : units[k].character;
    }
    const bool yoIsWord = isWord(Text::lowercased(yo));
    // At the edge of a word the marker may stand for no letter at all; that is accepted only when
    // the word with "ё" fails the test and the word without it passes. Inside a word a letter is
    // always put in.
    if (!yoIsWord && (index == first || index + 1 == end) && !bare.empty() &&
        isWord(Text::lowercased(bare))) {
        return std::string();
    }
    const auto before = nearestLetter(units, index, first, end, -1);
    const auto after = nearestLetter(units, index, first, end, +1);
    const bool upperAfter = after && Text::isUppercase(*after);
    // After a capital the letter is a capital too, unless a small letter follows: "ВС<unk>" gets a
    // capital, "В<unk>л" a small one. With nothing before it, a capital after it or a sentence
    // start decides.
    const bool upper = before ? Text::isUppercase(*before) && (!after || upperAfter)
                              : upperAfter || startsSentence(units, first, previous);
    if (yoIsWord) {
        return upper ? "Ё" : "ё";
    }
    return upper ? "Е" : "е";
}

} // namespace

std::vector<Unit> units(std::string_view text) {
    const auto bounds = Text::graphemeBoundaries(text);
    std::vector<Unit> units;
    for (std::size_t i = 0; i + 1 < bounds.size();) {
        const std::size_t start = bounds[i];
        if (text[start] == '<') {
            if (auto marker = markerAt(text.substr(start))) {
                // The marker must end on a grapheme boundary. If a combining mark is attached to
                // its ">", no boundary lies there and the "<" is kept as a character.
                auto next = std::lower_bound(bounds.begin() + i, bounds.end(), start + marker->first);
                if (next != bounds.end() && *next == start + marker->first) {
                    units.push_back(Unit{Unit::Kind::marker, {}, marker->second});
                    i = static_cast<std::size_t>(next - bounds.begin());
                    continue;
                }
            }
        }
        units.push_back(Unit{Unit::Kind::character, std::string(text.substr(start, bounds[i + 1] - start))});
        ++i;
    }
    return units;
}

// Returns a half-open range that always holds `index`, whose own unit is not tested. Neighbouring
// "<unk>" markers count as letters, so a word with several gaps stays one span.
std::pair<std::size_t, std::size_t> wordSpan(const std::vector<Unit>& units, std::size_t index) {
    auto inWord = [&](std::size_t k) { return isUnk(units, k) || isCharacter(units, k, isLetter); };
    std::size_t first = index;
    while (first > 0 && inWord(first - 1)) {
        --first;
    }
    std::size_t end = index + 1;
    while (end < units.size() && inWord(end)) {
        ++end;
    }
    return {first, end};
}

bool startsSentence(const std::vector<Unit>& units, std::size_t first,
                    const std::optional<std::string>& previous) {
    // Walks back over spaces and markers; the first other character decides, so an opening quote
    // gives false. With none left, `previous` decides, and without it the text itself starts a
    // sentence.
    for (std::size_t k = first; k-- > 0;) {
        if (units[k].kind == Unit::Kind::marker || isCharacter(units, k, isSpace)) {
            continue;
        }
        return endsSentence(units[k].character);
    }
    return previous ? endsSentence(*previous) : true;
}

std::string clean(std::string_view raw, bool isFinal, const std::optional<std::string>& previous,
                  const WordTest& isWord) {
    const std::string safe = SyntheticTextSafety::withoutControls(raw);
    std::string_view text = safe;
    // Every marker begins with "<", so text without one needs no splitting.
    if (text.find('<') == std::string_view::npos) {
        return safe;
    }
    // A partial text may break off inside a marker: "да <un" is cut to "да ". A "<" followed by
    // whitespace or a later ">" is left in.
    if (!isFinal) {
        const auto last = text.rfind('<');
        const auto tail = text.substr(last + 1);
        if (tail.find('>') == std::string_view::npos && !hasWhitespace(tail)) {
            text = text.substr(0, last);
        }
    }
    // An empty `isWord` falls back to the built-in Russian word forms.
    const WordTest& test = isWord ? isWord : WordTest(RuForms::contains);
    const auto all = units(text);
    std::string out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Unit& unit = all[i];
        if (unit.kind == Unit::Kind::character) {
            out += unit.character;
            continue;
        }
        // Without a Cyrillic letter right beside it, "<unk>" is dropped like any other marker.
        if (unit.isUnk && ((i > 0 && isCharacter(all, i - 1, isCyrillicLetter)) ||
                           isCharacter(all, i + 1, isCyrillicLetter))) {
            auto letter = repair(all, i, isFinal, previous, test);
            if (!letter) {
                // Ends the partial text before the marker; whatever follows it is left out as
                // well.
                return out;
            }
            out += *letter;
            continue;
        }
        // A dropped marker leaves neither a leading space nor a double one.
        if ((i == 0 || isCharacter(all, i - 1, isSpace)) && isCharacter(all, i + 1, isSpace)) {
            // Skips the space after the marker: "a <unk> b" becomes "a b", and "<|en|> a" becomes
            // "a".
            ++i;
        }
    }
    return out;
}

std::vector<NativeASRStretchWord> cleanWords(std::vector<NativeASRStretchWord> words,
                                             const WordTest& isWord) {
    std::vector<NativeASRStretchWord> cleaned;
    std::optional<std::string> previous;
    for (auto& word : words) {
        // Each word is complete in itself, so it is cleaned as final text.
        std::string text = clean(word.text, true, previous, isWord);
        const auto graphemes = Text::graphemes(text);
        auto last = std::find_if(graphemes.rbegin(), graphemes.rend(),
                                 [](const std::string& g) { return !isSpace(firstScalar(g)); });
        // A word with nothing visible left is dropped and `previous` stays as it was, so "."
        // before it still starts a sentence for the next word.
        if (last == graphemes.rend()) {
            continue;
        }
        previous = *last;
        word.text = std::move(text);
        cleaned.push_back(std::move(word));
    }
    return cleaned;
}

} // namespace marlet::RecognizerMarkers
