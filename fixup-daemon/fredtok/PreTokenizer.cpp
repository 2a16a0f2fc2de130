/*
 * Cuts normalized text into the words that the model later tokenizes one by one. A finder marks
 * parts of a text as matches, a behavior decides what becomes of those delimiters, and one shared
 * routine applies both to a list of splits and hands back a new list. The individual
 * pre-tokenizers are mostly settings for that routine, with some that also rewrite the text before
 * or after cutting. Splits that carry an added token's id pass through untouched. In a sequence,
 * the splits from one step are the input of the next.
 */
#include "fixup-daemon/fredtok/PreTokenizer.hpp"

#include "fixup-daemon/fredtok/ByteLevelAlphabet.hpp"
#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Pattern.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <vector>

namespace marlet::tokenization {

namespace {

// For "a--b" cut at "-": Removed gives "a", "b"; Isolated "a", "-", "-", "b"; MergedWithPrevious
// "a-", "-", "b"; MergedWithNext "a", "-", "-b"; Contiguous "a", "--", "b".
enum class Behavior { Removed, Isolated, MergedWithPrevious, MergedWithNext, Contiguous };

Behavior parseBehavior(const nlohmann::json& json) {
    const std::string name = json.get<std::string>();
    if (name == "Removed") {
        return Behavior::Removed;
    }
    if (name == "Isolated") {
        return Behavior::Isolated;
    }
    if (name == "MergedWithPrevious") {
        return Behavior::MergedWithPrevious;
    }
    if (name == "MergedWithNext") {
        return Behavior::MergedWithNext;
    }
    if (name == "Contiguous") {
        return Behavior::Contiguous;
    }
    throw LoadError("unsupported split behavior " + name);
}

using Range = std::pair<std::size_t, std::size_t>;

// Where the delimiters (the match pieces) go: dropped, alone, or joined to a neighbour.
std::vector<Range> arrange(const std::vector<PatternPiece>& pieces, Behavior behavior) {
    std::vector<Range> ranges;
    bool previousMatch = false;
    switch (behavior) {
    case Behavior::Removed:
        for (const auto& piece : pieces) {
            if (!piece.isMatch) {
                ranges.emplace_back(piece.begin, piece.end);
            }
        }
        break;
    case Behavior::Isolated:
        for (const auto& piece : pieces) {
            ranges.emplace_back(piece.begin, piece.end);
        }
        break;
    case Behavior::MergedWithPrevious:
        for (const auto& piece : pieces) {
            // A delimiter joins only a neighbour that is not a delimiter itself, so the second of
            // two in a row starts a new range. The check for an empty list covers a text that
            // begins with a delimiter: "-a" gives "-" and "a".
            if (piece.isMatch && !previousMatch && !ranges.empty()) {
                ranges.back().second = piece.end;
            } else {
                ranges.emplace_back(piece.begin, piece.end);
            }
            previousMatch = piece.isMatch;
        }
        break;
    case Behavior::MergedWithNext:
        // The same rule as above, run from the end of the text, so that the neighbour to join has
        // already been placed when its delimiter comes up.
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            if (it->isMatch && !previousMatch && !ranges.empty()) {
                ranges.back().first = it->begin;
            } else {
                ranges.emplace_back(it->begin, it->end);
            }
            previousMatch = it->isMatch;
        }
        // The ranges were collected back to front and must be returned in text order.
        std::reverse(ranges.begin(), ranges.end());
        break;
    case Behavior::Contiguous:
        for (const auto& piece : pieces) {
            // `previousMatch` starts as false, so an unmatched first piece looks like a
            // continuation; the check for an empty list keeps `back()` from being called with no
            // range there.
            if (piece.isMatch == previousMatch && !ranges.empty()) {
                ranges.back().second = piece.end;
            } else {
                ranges.emplace_back(piece.begin, piece.end);
            }
            previousMatch = piece.isMatch;
        }
        break;
    }
    return ranges;
}

// Every code point for which `test` holds is a match piece of its own.
std::vector<PatternPiece> characterPieces(std::string_view text, const std::function<bool(char32_t)>& test) {
    std::vector<PatternPiece> pieces;
    std::size_t previous = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        // The call advances `pos` past the code point, so the match covers `start` to `pos`,
        // however many bytes that is.
        if (test(nextCodePoint(text, pos))) {
            if (start > previous) {
                pieces.push_back({previous, start, false});
            }
            pieces.push_back({start, pos, true});
            previous = pos;
        }
    }
    if (previous < text.size()) {
        pieces.push_back({previous, text.size(), false});
    }
    return pieces;
}

using PieceFinder = std::function<std::vector<PatternPiece>(std::string_view)>;

// Cuts every text piece by what `find` reports, arranged by `behavior`; empty pieces vanish.
Splits splitText(Splits splits, const PieceFinder& find, Behavior behavior, bool invert = false) {
    Splits out;
    out.reserve(splits.size());
    for (Split& split : splits) {
        // Added tokens were recognised before this stage and must reach the output whole, in their
        // place.
        if (split.addedTokenId) {
            out.push_back(std::move(split));
            continue;
        }
        std::vector<PatternPiece> pieces = find(split.text);
        // Swapping the flags makes the matches the text to keep and the gaps the delimiters, which
        // `arrange` then treats by the same behavior.
        if (invert) {
            for (auto& piece : pieces) {
                piece.isMatch = !piece.isMatch;
            }
        }
        for (const auto& [begin, end] : arrange(pieces, behavior)) {
            if (end > begin) {
                // Only a range that begins at byte 0 can still be at the start. If " a" loses its
                // space, the "a" begins at byte 1 and is no longer marked so.
                out.push_back(
                    {split.text.substr(begin, end - begin), std::nullopt, split.atStart && begin == 0});
            }
        }
    }
    return out;
}

// The lambda shares ownership, so the pattern lives as long as the finder. A shared pointer is
// also needed because `std::function` requires something copyable and a `Pattern` can only be
// moved.
PieceFinder patternFinder(std::shared_ptr<const Pattern> pattern) {
    return [pattern](std::string_view text) { return pattern->pieces(text); };
}

PieceFinder characterFinder(std::function<bool(char32_t)> test) {
    return [test](std::string_view text) { return characterPieces(text, test); };
}

// ASCII symbols such as "$", "+" and "~" count as punctuation here, though Unicode classes them as
// symbols and `u_ispunct` refuses them. The range test also keeps large values away from
// `std::ispunct`, which is defined for byte values only.
bool isPunctuation(char32_t c) {
    return (c < 0x80 && std::ispunct(static_cast<int>(c))) || u_ispunct(static_cast<UChar32>(c));
}

// Wider than the decimal digits: "5", the Roman numeral "Ⅷ" and the fraction "½" each fall into
// one of these three classes.
bool isNumeric(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

class ByteLevelPreTokenizer final : public PreTokenizer {
public:
    // Without the expression `words_` stays null and the text is not cut. With it, "it's  ok"
    // becomes "it", "'s", " ", " ok": the look-ahead makes a run of spaces give up its last one,
    // which then goes with the following word.
    ByteLevelPreTokenizer(bool addPrefixSpace, bool useRegex)
        : addPrefixSpace_(addPrefixSpace),
          words_(useRegex
                     ? std::make_shared<const Pattern>(Pattern::regex(
                           R"('s|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+)"))
                     : nullptr) {}

    Splits preTokenize(Splits splits) const override {
        if (addPrefixSpace_) {
            // The space goes before each split that is not an added token, not just the first one,
            // unless it already begins with a space.
            for (Split& split : splits) {
                if (!split.addedTokenId && !split.text.starts_with(' ')) {
                    split.text.insert(0, 1, ' ');
                }
            }
        }
        if (words_) {
            // Cutting has to come before the spelling below, as the expression looks for spaces,
            // letters and digits in the original text.
            splits = splitText(std::move(splits), patternFinder(words_), Behavior::Isolated);
        }
        const ByteLevelAlphabet& alphabet = ByteLevelAlphabet::shared();
        for (Split& split : splits) {
            if (!split.addedTokenId) {
                std::string spelled;
                spelled.reserve(split.text.size() * 2);
                alphabet.spell(split.text, spelled);
                split.text = std::move(spelled);
            }
        }
        return splits;
    }

private:
    bool addPrefixSpace_;
    std::shared_ptr<const Pattern> words_;
};

class SplitPreTokenizer final : public PreTokenizer {
public:
    // The pattern is moved into shared ownership once, so that the finder made on each call copies
    // a pointer and nothing is compiled again.
    SplitPreTokenizer(Pattern pattern, Behavior behavior, bool invert)
        : pattern_(std::make_shared<const Pattern>(std::move(pattern))), behavior_(behavior),
          invert_(invert) {}
    Splits preTokenize(Splits splits) const override {
        return splitText(std::move(splits), patternFinder(pattern_), behavior_, invert_);
    }

private:
    std::shared_ptr<const Pattern> pattern_;
    Behavior behavior_;
    bool invert_;
};

class MetaspacePreTokenizer final : public PreTokenizer {
public:
    enum class Prepend { Always, First, Never };

    // `delimiter_` is built from the member `replacement_`, since the parameter of nearly the same
    // name has been moved from by then. This relies on `replacement_` being declared before
    // `delimiter_`.
    MetaspacePreTokenizer(std::string replacement, Prepend prepend, bool split)
        : replacement_(std::move(replacement)), prepend_(prepend), split_(split),
          delimiter_(std::make_shared<const Pattern>(Pattern::literal(replacement_))) {}

    Splits preTokenize(Splits splits) const override {
        for (Split& split : splits) {
            if (split.addedTokenId) {
                continue;
            }
            std::string replaced;
            replaced.reserve(split.text.size() + replacement_.size());
            // Going byte by byte is fine in UTF-8, where the bytes of longer characters are all
            // 0x80 or above and cannot equal a space. Tabs and other kinds of whitespace are left
            // alone.
            for (const char c : split.text) {
                if (c == ' ') {
                    replaced.append(replacement_);
                } else {
                    replaced.push_back(c);
                }
            }
            const bool prepend = prepend_ == Prepend::Always || (prepend_ == Prepend::First && split.atStart);
            // Text that began with a space already carries the mark, so " a" becomes "▁a" and not
            // "▁▁a" when the replacement is "▁".
            if (prepend && !replaced.starts_with(replacement_)) {
                replaced.insert(0, replacement_);
            }
            split.text = std::move(replaced);
        }
        if (!split_) {
            return splits;
        }
        // The mark opens the word after it: "▁a▁▁b" is cut into "▁a", "▁" and "▁b".
        return splitText(std::move(splits), patternFinder(delimiter_), Behavior::MergedWithNext);
    }

private:
    std::string replacement_;
    Prepend prepend_;
    bool split_;
    std::shared_ptr<const Pattern> delimiter_;
};

// Serves the component types that differ only in their finder, behavior and inversion, which the
// factory supplies.
class FinderPreTokenizer final : public PreTokenizer {
public:
    FinderPreTokenizer(PieceFinder find, Behavior behavior, bool invert = false)
        : find_(std::move(find)), behavior_(behavior), invert_(invert) {}
    Splits preTokenize(Splits splits) const override {
        return splitText(std::move(splits), find_, behavior_, invert_);
    }

private:
    PieceFinder find_;
    Behavior behavior_;
    bool invert_;
};

class SequencePreTokenizer final : public PreTokenizer {
public:
    explicit SequencePreTokenizer(std::vector<std::unique_ptr<PreTokenizer>> steps)
        : steps_(std::move(steps)) {}
    Splits preTokenize(Splits splits) const override {
        // Order matters, because a step sees only the pieces the previous one left. An empty list
        // returns the splits as they came.
        for (const auto& step : steps_) {
            splits = step->preTokenize(std::move(splits));
        }
        return splits;
    }

private:
    std::vector<std::unique_ptr<PreTokenizer>> steps_;
};

// "prepend_scheme" decides when it is present and not null, and "add_prefix_space" is then
// ignored. With neither given, the mark is always prepended.
MetaspacePreTokenizer::Prepend metaspacePrepend(const nlohmann::json& json) {
    if (json.contains("prepend_scheme") && !json["prepend_scheme"].is_null()) {
        const std::string scheme = json["prepend_scheme"].get<std::string>();
        if (scheme == "always") {
            return MetaspacePreTokenizer::Prepend::Always;
        }
        if (scheme == "first") {
            return MetaspacePreTokenizer::Prepend::First;
        }
        if (scheme == "never") {
            return MetaspacePreTokenizer::Prepend::Never;
        }
        throw LoadError("unsupported prepend_scheme " + scheme);
    }
    return optionalField(json, "add_prefix_space", true) ? MetaspacePreTokenizer::Prepend::Always
                                                         : MetaspacePreTokenizer::Prepend::Never;
}

std::string singleCharacter(const nlohmann::json& json, const char* key) {
    const std::string text = json.at(key).get<std::string>();
    std::size_t pos = 0;
    // The comma expression decodes one code point and then asks whether that used up the string.
    // "▁" takes three bytes, so `pos` ends at 3, the string's size, and it is accepted; "ab" stops
    // at 1 and is refused. The test for empty text must come first, as there is nothing to decode.
    if (text.empty() || (nextCodePoint(text, pos), pos != text.size())) {
        throw LoadError(std::string(key) + " is not one character");
    }
    return text;
}

} // namespace

std::unique_ptr<PreTokenizer> PreTokenizer::fromJson(const nlohmann::json& json) {
    if (json.is_null()) {
        return nullptr;
    }
    const std::string type = componentType(json);
    if (type == "Sequence") {
        return std::make_unique<SequencePreTokenizer>(componentList<PreTokenizer>(json, "pretokenizers"));
    }
    if (type == "ByteLevel") {
        return std::make_unique<ByteLevelPreTokenizer>(optionalField(json, "add_prefix_space", true),
                                                       optionalField(json, "use_regex", true));
    }
    if (type == "Split") {
        return std::make_unique<SplitPreTokenizer>(Pattern::fromJson(json.at("pattern")),
                                                   parseBehavior(json.at("behavior")),
                                                   optionalField(json, "invert", false));
    }
    if (type == "Metaspace") {
        return std::make_unique<MetaspacePreTokenizer>(
            singleCharacter(json, "replacement"), metaspacePrepend(json), optionalField(json, "split", true));
    }
    // The expression describes the words, not the separators, hence the inversion: the gaps become
    // the delimiters and are removed. "Hi, you" gives "Hi", "," and "you".
    if (type == "Whitespace") {
        return std::make_unique<FinderPreTokenizer>(
            patternFinder(std::make_shared<const Pattern>(Pattern::regex(R"(\w+|[^\w\s]+)"))),
            Behavior::Removed, true);
    }
    if (type == "WhitespaceSplit") {
        return std::make_unique<FinderPreTokenizer>(characterFinder(isWhitespace), Behavior::Removed);
    }
    if (type == "Punctuation") {
        const Behavior behavior =
            json.contains("behavior") ? parseBehavior(json["behavior"]) : Behavior::Isolated;
        return std::make_unique<FinderPreTokenizer>(characterFinder(isPunctuation), behavior);
    }
    if (type == "Digits") {
        // "a12" gives "a", "1", "2" with individual digits and "a", "12" without.
        const bool individual = optionalField(json, "individual_digits", false);
        return std::make_unique<FinderPreTokenizer>(characterFinder(isNumeric),
                                                    individual ? Behavior::Isolated : Behavior::Contiguous);
    }
    // Whitespace goes first and punctuation is then cut out of what remains: "Hi, you" becomes
    // "Hi,", "you" and then "Hi", ",", "you".
    if (type == "BertPreTokenizer") {
        std::vector<std::unique_ptr<PreTokenizer>> steps;
        steps.push_back(
            std::make_unique<FinderPreTokenizer>(characterFinder(isWhitespace), Behavior::Removed));
        steps.push_back(
            std::make_unique<FinderPreTokenizer>(characterFinder(isPunctuation), Behavior::Isolated));
        return std::make_unique<SequencePreTokenizer>(std::move(steps));
    }
    if (type == "CharDelimiterSplit") {
        std::string delimiter = singleCharacter(json, "delimiter");
        std::size_t pos = 0;
        const char32_t c = nextCodePoint(delimiter, pos);
        // The decoded character is captured by value, since the finder is used long after this
        // function has returned.
        return std::make_unique<FinderPreTokenizer>(characterFinder([c](char32_t x) { return x == c; }),
                                                    Behavior::Removed);
    }
    unsupported("pre-tokenizer", type);
}

} // namespace marlet::tokenization
