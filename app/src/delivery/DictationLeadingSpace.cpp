/*
 * Chooses the one space a dictated text gets before or after it, and writes the diagnostic lines
 * about those choices. A field snapshot is reduced to character classes, either the class before
 * the caret or the full surroundings, and the text to its first and last characters. The space
 * functions compare the two sides, and spaced joins their answers around the unchanged text. The
 * case and period rules run on the same classes, but their results go no further than the log.
 * Nothing is kept between calls; the final log line may be written later, from the main queue.
 */
#include "delivery/DictationLeadingSpace.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace marlet::DictationLeadingSpace {

namespace {

using platform::Text;

// Indexed by the enumerator's value, and beforeFromRaw casts a position back to the enumerator, so
// the order must match Before exactly: Before::letter is 7 and finds "letter" at index 7. A new
// enumerator needs its word at the same place.
constexpr std::array<std::string_view, 14> beforeRaw{
    "unknown", "selection", "field-start",  "line-start",  "space",  "opener", "quote",
    "letter",  "digit",     "sentence-end", "punctuation", "closer", "dash",   "symbol"};
// Same pairing with Neighbor. This order differs from the table above, so a position in one table
// means nothing in the other.
constexpr std::array<std::string_view, 15> neighborRaw{
    "unknown",      "edge",        "line",   "space",  "lower", "upper", "letter", "digit",
    "sentence-end", "punctuation", "opener", "closer", "quote", "dash",  "symbol"};
constexpr std::array<std::string_view, 6> wordCaseRaw{"none",   "lower",    "capitalized",
                                                      "single", "all-caps", "mixed"};

// Serves both sides: the class before the caret for a leading space, and the class of the text's
// last character for a trailing one. Quotes, openers, dashes and symbols take no space, nor do an
// unknown position, a selection or a field start.
bool takesSpaceAfter(Before value) {
    return value == Before::letter || value == Before::digit || value == Before::sentenceEnd ||
           value == Before::punctuation || value == Before::closer;
}

// Classes that attach to what precedes them or bring their own gap: a text starting with "," after
// a letter must not become " ,".
bool startsWithoutSpace(Before value) {
    return value == Before::lineStart || value == Before::space || value == Before::sentenceEnd ||
           value == Before::punctuation || value == Before::closer;
}

// Works on graphemes so that a character of several code points is kept whole. For an all-blank
// text both searches run to their ends, the loop does not execute and the result is empty.
std::string trimmed(std::string_view text) {
    auto characters = Text::graphemes(text);
    auto first =
        std::ranges::find_if(characters, [](const std::string& c) { return !Text::beginsWithWhitespace(c); });
    auto last = std::find_if(characters.rbegin(), characters.rend(),
                             [](const std::string& c) { return !Text::beginsWithWhitespace(c); });
    std::string out;
    for (auto it = first; it != characters.end() && it < last.base(); ++it) {
        out += *it;
    }
    return out;
}

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

WordCase wordCase(std::string_view trimmedText) {
    const auto points = Text::codePoints(trimmedText);
    if (points.empty() || !Text::isLetter(points.front())) {
        return WordCase::none;
    }
    int upper = 0;
    int letters = 0;
    for (char32_t c : points) {
        if (!Text::isLetter(c) && !Text::isNumber(c) && c != U'-' && c != U'\'' && c != U'’') {
            break;
        }
        if (Text::isLetter(c)) {
            ++letters;
            upper += Text::isUppercase(c) ? 1 : 0;
        }
    }
    if (upper == 0) {
        return WordCase::lower;
    }
    // Must come before the all-caps test, because a lone "A" has upper == letters as well.
    if (letters == 1) {
        return WordCase::single;
    }
    if (upper == letters) {
        return WordCase::allCaps;
    }
    return upper == 1 && Text::isUppercase(points.front()) ? WordCase::capitalized : WordCase::mixed;
}

// Reads no further than the first non-blank, however long the text.
std::string_view skipBlanks(std::string_view text) {
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        // The UTF-8 lead byte gives the length of the code point, so one code point is decoded per
        // step. The min below keeps a sequence cut off at the end from removing more bytes than
        // are left.
        const std::size_t length = lead < 0x80 ? 1 : (lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : 2));
        const auto points = Text::codePoints(text.substr(0, length));
        if (points.empty() || !Text::isWhitespace(points.front())) {
            break;
        }
        text.remove_prefix(std::min(length, text.size()));
    }
    return text;
}

// Each blank restarts the word, so a text that ends in a blank yields an empty string.
std::string lastWord(std::string_view text) {
    std::string word;
    for (const std::string& character : Text::graphemes(text)) {
        word = Text::beginsWithWhitespace(character) ? std::string() : word + character;
    }
    return word;
}

// The text as spoken: one leading blank goes when a non-blank follows it.
std::string_view withoutLeadingBlank(std::string_view text) {
    // " hello" becomes "hello", while "  hello" and a lone blank stay as they are. The size
    // comparison must precede the second firstCharacter call: it ensures that a character is left
    // to dereference.
    const auto first = firstCharacter(text);
    if (first && Text::beginsWithWhitespace(*first) && text.size() > first->size() &&
        !Text::beginsWithWhitespace(*firstCharacter(text.substr(first->size())))) {
        return text.substr(first->size());
    }
    return text;
}

void logSurroundings(std::string_view moment, const Surroundings& s, const Dictated& d,
                     std::string_view route, std::string_view app, const std::string& extra) {
    const Candidates c = candidates(s, d);
    Log::write("dictation/surroundings (shadow): moment=" + std::string(moment) +
               " left=" + std::string(rawValue(s.left)) + " leftText=" + std::string(rawValue(s.leftText)) +
               " right=" + std::string(rawValue(s.right)) +
               " rightText=" + std::string(rawValue(s.rightText)) + " insideWord=" + yesNo(s.insideWord) +
               " selection=" + std::string(s.selection ? rawValue(*s.selection) : "none") +
               " guarded=" + yesNo(s.guarded) + " starts=" + std::string(rawValue(d.starts)) +
               " firstWord=" + std::string(rawValue(d.firstWord)) + " ends=" + std::string(rawValue(d.ends)) +
               " period=" + yesNo(d.terminalPeriod) + " -> lowerFirst=" + yesNo(c.lowerFirst) +
               " dropPeriod=" + yesNo(c.dropPeriod) + " trailingSpace=" + yesNo(c.trailingSpace) + extra +
               " (" + std::string(route) + ", " + std::string(app) + ")");
}

} // namespace

std::string_view rawValue(Before value) {
    return beforeRaw[static_cast<std::size_t>(value)];
}
std::string_view rawValue(Neighbor value) {
    return neighborRaw[static_cast<std::size_t>(value)];
}
std::string_view rawValue(Decider value) {
    return value == Decider::focused ? "focused" : "window-editor";
}
std::string_view rawValue(WordCase value) {
    return wordCaseRaw[static_cast<std::size_t>(value)];
}

// The position found is the enumerator's value; a word that is not in the table gives none.
std::optional<Before> beforeFromRaw(std::string_view raw) {
    auto it = std::ranges::find(beforeRaw, raw);
    return it == beforeRaw.end() ? std::nullopt : std::optional(static_cast<Before>(it - beforeRaw.begin()));
}

std::optional<Neighbor> neighborFromRaw(std::string_view raw) {
    auto it = std::ranges::find(neighborRaw, raw);
    return it == neighborRaw.end() ? std::nullopt
                                   : std::optional(static_cast<Neighbor>(it - neighborRaw.begin()));
}

std::optional<std::string> firstCharacter(std::string_view text) {
    auto characters = Text::graphemes(text);
    return characters.empty() ? std::nullopt : std::optional(characters.front());
}

// Needs agreement from both sides: a letter before the caret and a first "w" give a space, a first
// "," gives none. Without a first character there is nothing to separate, so the result is empty.
std::string leadingSpace(Before before, const std::optional<std::string>& first) {
    return first && !isSpaceless(*first) && !startsWithoutSpace(classify(*first)) && takesSpaceAfter(before)
               ? " "
               : "";
}

// Adds a space only when a word character stands directly after the caret and the surroundings are
// fully known, unselected and unguarded. A left edge blocks it as well, unless the text is already
// in the field.
std::string trailingSpace(std::string_view text, const Surroundings& around, bool alreadyTyped) {
    if (around.left == Neighbor::unknown || around.right == Neighbor::unknown || around.insideWord ||
        around.selection || around.guarded || !isWordCharacter(around.right) ||
        (!alreadyTyped && around.left == Neighbor::edge)) {
        return "";
    }
    const std::string last = text.empty() ? std::string() : Text::lastGrapheme(text);
    // A text that already ends in a blank would otherwise get a second one.
    if (last.empty() || Text::beginsWithWhitespace(last) || isSpaceless(last)) {
        return "";
    }
    // The text has no trailing blank at this point, so lastWord is not empty and the word touches
    // the place where the space would go.
    if (isGuardedWord(lastWord(text), true, false)) {
        return "";
    }
    return takesSpaceAfter(classify(last)) ? " " : "";
}

std::string trailingSpace(std::string_view text, const std::optional<FieldSnapshot>& snapshot,
                          bool alreadyTyped) {
    return trailingSpace(text, surroundings(snapshot), alreadyTyped);
}

// Both decisions use the snapshot from before the insertion, hence false for alreadyTyped. With a
// blank before the caret and an unguarded word right after it, "big" becomes "big ".
std::string spaced(std::string_view text, const std::optional<FieldSnapshot>& snapshot) {
    return leadingSpace(guardedBefore(snapshot), firstCharacter(text)) + std::string(text) +
           trailingSpace(text, snapshot, false);
}

// Tells whether the field already shows the text directly after the caret, by comparing its
// beginning. It needs a plain caret: a missing or negative start, or a selection length other than
// 0, answers false.
bool isAlreadyTyped(std::string_view text, const std::optional<FieldSnapshot>& snapshot) {
    if (!snapshot || !snapshot->selStart || *snapshot->selStart < 0 || snapshot->selLength != 0) {
        return false;
    }
    // The snapshot counts UTF-16 units while the value is UTF-8, so the caret must be converted
    // before it can cut the string.
    auto caret = Text::utf8Offset(snapshot->value, static_cast<std::size_t>(*snapshot->selStart));
    if (!caret) {
        return false;
    }
    std::string head;
    int taken = 0;
    bool leading = true;
    for (const std::string& character : Text::graphemes(text)) {
        if (leading && Text::beginsWithWhitespace(character)) {
            continue;
        }
        leading = false;
        // Keeps at most 16 graphemes after the leading blanks: the 17th finds taken at 16 and
        // stops the loop. Blanks inside the text count towards the 16.
        if (taken++ == 16) {
            break;
        }
        head += character;
    }
    // An empty head would match every field, since any string starts with an empty one.
    if (head.empty()) {
        return false;
    }
    const std::string_view tail = skipBlanks(std::string_view(snapshot->value).substr(*caret));
    // Both sides are normalised, so an accent stored as a separate mark still matches its composed
    // form. The byte window keeps a long field from being normalised whole yet leaves room for
    // longer decomposed spellings: a 5-byte head looks at 26 bytes.
    return Text::nfc(tail.substr(0, 2 * head.size() + 16)).starts_with(Text::nfc(head));
}

// A blank text returns the defaults, with unknown edges. Without checkPeriod the end also stays
// unknown, which in turn keeps candidates from proposing a dropped period or a trailing space.
Dictated dictated(std::string_view text, bool checkPeriod) {
    const std::string core = trimmed(text);
    if (core.empty()) {
        return {};
    }
    Dictated out;
    out.starts = neighbor(*firstCharacter(text));
    // Looks past leading blanks only when the first character is classed as space; another class,
    // such as line, is kept as the start.
    if (out.starts == Neighbor::space) {
        out.starts = neighbor(*firstCharacter(core));
    }
    out.firstWord = wordCase(core);
    if (checkPeriod) {
        const std::string last = Text::lastGrapheme(text);
        out.ends = neighbor(last);
        // A period directly after another does not count: "Done." is true, "Wait..." is false. The
        // last character comes from the untrimmed text, so "Done. " is false too.
        out.terminalPeriod = last == "." && !text.substr(0, text.size() - 1).ends_with(".");
    }
    return out;
}

Candidates candidates(const Surroundings& around, const Dictated& text) {
    if (around.left == Neighbor::unknown || around.right == Neighbor::unknown || around.selection ||
        around.guarded) {
        return {};
    }
    const Neighbor lt = around.leftText;
    // After a sentence end a capital is right, so that class is absent here. With a lower-case
    // letter as leftText, "The cat" would be lowered, but "NASA" is all-caps and keeps its form.
    const bool continuesSentence =
        isWordCharacter(lt) || lt == Neighbor::punctuation || lt == Neighbor::closer;
    Candidates out;
    out.lowerFirst = continuesSentence && text.starts == Neighbor::upper &&
                     (text.firstWord == WordCase::capitalized || text.firstWord == WordCase::single);
    const bool textFollows =
        around.right != Neighbor::edge && around.right != Neighbor::line && around.right != Neighbor::space;
    // The period goes when text touches the caret, or when the text further right starts in lower
    // case: right = space with rightText = lower drops it.
    out.dropPeriod = text.terminalPeriod && (textFollows || around.rightText == Neighbor::lower);
    // Wider than the trailingSpace function, which does not accept an opener after the caret.
    out.trailingSpace =
        text.ends != Neighbor::unknown && (isWordCharacter(around.right) || around.right == Neighbor::opener);
    return out;
}

// The callbacks run as late as possible: isEditable only for a first character that could take a
// space, isSecure only when the focus is not editable. A secure focus never leads to a read.
bool needsEditorRead(const std::optional<std::string>& first, const std::function<bool()>& isEditable,
                     const std::function<bool()>& isSecure) {
    if (!first || isSpaceless(*first) || startsWithoutSpace(classify(*first)) || isEditable()) {
        return false;
    }
    return !isSecure();
}

// The window editor's field wins only if the focus stayed put and the read produced a field;
// otherwise the focused snapshot stands, even when it is empty.
Choice choose(const std::optional<FieldSnapshot>& focused, const std::optional<EditorRead>& read,
              bool focusUnchanged) {
    if (focusUnchanged && read && read->field) {
        return {read->field, Decider::windowEditor};
    }
    return {focused, Decider::focused};
}

void logShadow(const std::optional<FieldSnapshot>& snapshot, const std::optional<std::string>& first,
               std::string_view route, std::string_view app, bool byWindowEditor) {
    // Takes the plain class, not the guarded one that spaced uses, and lets a missing first
    // character pass. The line can therefore report a space that spaced would not add.
    const Before plain = before(snapshot);
    const std::string starts = first ? std::string(rawValue(classify(*first))) : "unknown";
    const bool wouldAdd = (!first || !startsWithoutSpace(classify(*first))) && takesSpaceAfter(plain);
    Log::write("dictation/lead-space (shadow): after=" + std::string(rawValue(plain)) + " starts=" + starts +
               " -> " + (wouldAdd ? "would add a space" : "no space") + " (" + std::string(route) + ", " +
               std::string(app) + (byWindowEditor ? ", by window-editor" : "") + ")");
}

void logInsert(const std::optional<FieldSnapshot>& snapshot, std::string_view text, std::string_view route,
               std::string_view app) {
    logSurroundings("insert", surroundings(snapshot), dictated(text, true), route, app, "");
}

// The period check is off, so the line shows an unknown end and proposes neither a dropped period
// nor a trailing space.
void logStart(const std::optional<FieldSnapshot>& snapshot, std::string_view text, std::string_view app) {
    logSurroundings("start", surroundings(snapshot), dictated(withoutLeadingBlank(text), false), "live", app,
                    "");
}

void logFinal(const std::optional<FieldSnapshot>& start, std::string text, std::int64_t typedCount,
              std::string app, bool edited, std::function<std::optional<FieldSnapshot>()> reread) {
    // Captures copies, because the line may be written after logFinal has returned.
    auto write = [start, text = std::move(text), typedCount, app = std::move(app),
                  edited](const std::optional<FieldSnapshot>& second, const std::string& readMs) {
        const Surroundings s = surroundings(start);
        const Surroundings e = second ? surroundings(second) : Surroundings::unknown();
        // Combines two moments: the left side from the start, before the dictated text stood
        // there, and the right side from the second read. Without a second read the right side is
        // unknown, so candidates proposes nothing.
        Surroundings shown = s;
        shown.right = e.right;
        shown.rightText = e.rightText;
        shown.guarded = s.guarded || e.guarded;
        shown.insideWord = !s.selection && isWordCharacter(s.left) && isWordCharacter(e.right);
        const std::string_view spoken = withoutLeadingBlank(text);
        const Dictated d = dictated(spoken, true);
        std::string periodIn = "none";
        if (d.terminalPeriod) {
            const auto characters = Text::graphemes(spoken);
            auto last = std::find_if(characters.rbegin(), characters.rend(),
                                     [](const std::string& c) { return !Text::beginsWithWhitespace(c); });
            // Turns the reverse position into an index from the front: in "Hi there." the period
            // is at 8. A typedCount of 9 covers it and gives "live"; 8 gives "final".
            const auto offset = static_cast<std::int64_t>(characters.rend() - last - 1);
            periodIn = offset < typedCount ? "live" : "final";
        }
        std::string rightMoved = "unknown";
        if (second) {
            rightMoved = yesNo(s.right != e.right || s.rightText != e.rightText);
        }
        logSurroundings("final", shown, d, "live", app,
                        " periodIn=" + periodIn + " rightAtStart=" + std::string(rawValue(s.right)) +
                            " rightTextAtStart=" + std::string(rawValue(s.rightText)) +
                            " rightMoved=" + rightMoved + " edited=" + yesNo(edited) + " readMs=" + readMs);
    };
    if (!reread) {
        write(std::nullopt, "none");
        return;
    }
    platform::DispatchQueue::main().asyncAfter(finalReadDelay, [write, reread] {
        // The clock starts inside the delayed block, so readMs measures the re-read alone, not the
        // wait before it.
        const double begin = platform::Clock::active().uptime();
        auto second = reread();
        write(second, std::to_string(std::lround((platform::Clock::active().uptime() - begin) * 1000)));
    });
}

} // namespace marlet::DictationLeadingSpace
