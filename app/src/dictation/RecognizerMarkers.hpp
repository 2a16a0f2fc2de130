#pragma once

#include "NativeASRBackend.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// Removes the special tokens recognisers write into their text ("<unk>", "<pad>", "<s>", "</s>" and
// "<|...|>") before anybody sees it, and with them the control characters no field may receive
// (`SyntheticTextSafety::withoutControls`). An "<unk>" inside a Cyrillic word stands for a letter the
// model's vocabulary lacks: it becomes "ё" or "е", whichever makes a word of the Russian word-form
// list. Pure apart from the word test; any thread.
namespace RecognizerMarkers {

// A question on a lower-cased word; empty means the Russian word-form list.
using WordTest = std::function<bool(std::string_view word)>;

// One element of a tokenised text: a character (one grapheme cluster) or a marker.
struct Unit {
    enum class Kind { character, marker };

    Kind kind = Kind::character;
    std::string character; // for a character
    bool isUnk = false;    // for a marker: it is "<unk>"

    bool operator==(const Unit&) const = default;
};

// `previous`: the last non-whitespace character of the text that came before this one. A partial
// text (`isFinal` false) may still grow: an unfinished marker at its end is cut, and so is a word
// with an "<unk>" that reaches its end.
std::string clean(std::string_view text, bool isFinal,
                  const std::optional<std::string>& previous = std::nullopt, const WordTest& isWord = {});
// Each word's text cleaned as a final text after the words before it; a word left empty goes.
std::vector<NativeASRStretchWord> cleanWords(std::vector<NativeASRStretchWord> words,
                                             const WordTest& isWord = {});

// The steps of `clean`.
std::vector<Unit> units(std::string_view text);
// The run of letters and "<unk>" markers around unit `index`: [first, end).
std::pair<std::size_t, std::size_t> wordSpan(const std::vector<Unit>& units, std::size_t index);
// Whether the span that starts at unit `first` starts a sentence.
bool startsSentence(const std::vector<Unit>& units, std::size_t first,
                    const std::optional<std::string>& previous);

} // namespace RecognizerMarkers
} // namespace marlet
