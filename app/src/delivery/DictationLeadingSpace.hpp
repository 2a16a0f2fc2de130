#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What stands around the caret of a field, and the one space a dictation gets in front of it (after a
// word) or behind it (before a word). Characters are graphemes given as UTF-8 text; offsets and
// windows count UTF-16 units. Pure functions, any thread, apart from the log writers.
namespace DictationLeadingSpace {

using FieldSnapshot = DeliveryRepair::FieldSnapshot;

// The class of the position before the caret.
enum class Before {
    unknown,
    selection,
    fieldStart,
    lineStart,
    space,
    opener,
    quote,
    letter,
    digit,
    sentenceEnd,
    punctuation,
    closer,
    dash,
    symbol
};
// The class of a character next to the caret.
enum class Neighbor {
    unknown,
    edge,
    line,
    space,
    lower,
    upper,
    letter,
    digit,
    sentenceEnd,
    punctuation,
    opener,
    closer,
    quote,
    dash,
    symbol
};
enum class Decider { focused, windowEditor };
enum class WordCase { none, lower, capitalized, single, allCaps, mixed };

std::string_view rawValue(Before value);
std::string_view rawValue(Neighbor value);
std::string_view rawValue(Decider value);
std::string_view rawValue(WordCase value);
std::optional<Before> beforeFromRaw(std::string_view raw);
std::optional<Neighbor> neighborFromRaw(std::string_view raw);
bool isWordCharacter(Neighbor value);

struct Surroundings {
    Neighbor left = Neighbor::unknown;
    Neighbor leftText = Neighbor::unknown;
    Neighbor right = Neighbor::unknown;
    Neighbor rightText = Neighbor::unknown;
    bool insideWord = false;
    std::optional<Neighbor> selection;
    bool guarded = false;

    bool operator==(const Surroundings&) const = default;
    static Surroundings unknown() { return {}; }
};

// What a dictated text looks like at its edges.
struct Dictated {
    Neighbor starts = Neighbor::unknown;
    WordCase firstWord = WordCase::none;
    Neighbor ends = Neighbor::unknown;
    bool terminalPeriod = false;
    bool operator==(const Dictated&) const = default;
};

// What the case and space rules would do; shown in the surroundings line only.
struct Candidates {
    bool lowerFirst = false;
    bool dropPeriod = false;
    bool trailingSpace = false;
    bool operator==(const Candidates&) const = default;
};

// One search of the focused window for its editor.
struct EditorRead {
    std::optional<FieldSnapshot> field;
    std::string outcome;
    std::int64_t nodes = 0;
    std::int64_t editors = 0;
    std::int64_t readAttempts = 0;
    std::int64_t batchRetries = 0;
    std::int64_t ms = 0;
};

// Characters and what stands around the caret.
Before classify(std::string_view character);
Neighbor neighbor(std::string_view character);
bool isSpaceless(std::string_view character);
Before before(const std::optional<FieldSnapshot>& snapshot);
Before guardedBefore(const std::optional<FieldSnapshot>& snapshot);
bool isGuardedWord(const std::optional<std::string>& word, bool adjacent, bool truncated);
Surroundings surroundings(const std::optional<FieldSnapshot>& snapshot);

// The space decisions.
std::string leadingSpace(Before before, const std::optional<std::string>& firstCharacter);
std::string trailingSpace(std::string_view text, const Surroundings& around, bool alreadyTyped);
std::string trailingSpace(std::string_view text, const std::optional<FieldSnapshot>& snapshot,
                          bool alreadyTyped);
// The text with the leading and the trailing space applied; nothing else of it changes.
std::string spaced(std::string_view text, const std::optional<FieldSnapshot>& snapshot);
bool isAlreadyTyped(std::string_view text, const std::optional<FieldSnapshot>& snapshot);
Dictated dictated(std::string_view text, bool checkPeriod);
Candidates candidates(const Surroundings& around, const Dictated& text);
bool needsEditorRead(const std::optional<std::string>& firstCharacter,
                     const std::function<bool()>& isEditable, const std::function<bool()>& isSecure);
struct Choice {
    std::optional<FieldSnapshot> snapshot;
    Decider decider = Decider::focused;
};
Choice choose(const std::optional<FieldSnapshot>& focused, const std::optional<EditorRead>& read,
              bool focusUnchanged);
std::optional<std::string> firstCharacter(std::string_view text);

// The diagnostic lines.
void logShadow(const std::optional<FieldSnapshot>& snapshot, const std::optional<std::string>& firstCharacter,
               std::string_view route, std::string_view app, bool byWindowEditor);
void logInsert(const std::optional<FieldSnapshot>& snapshot, std::string_view text, std::string_view route,
               std::string_view app);
// Live typing begins.
void logStart(const std::optional<FieldSnapshot>& snapshot, std::string_view text, std::string_view app);
// Live typing has ended: the field is read again 0.45 s later on the main queue (at once without a
// re-read), and the line tells whether the text after the caret moved meanwhile.
inline constexpr double finalReadDelay = 0.45;
void logFinal(const std::optional<FieldSnapshot>& start, std::string text, std::int64_t typedCount,
              std::string app, bool edited, std::function<std::optional<FieldSnapshot>()> reread);

} // namespace DictationLeadingSpace
} // namespace marlet
