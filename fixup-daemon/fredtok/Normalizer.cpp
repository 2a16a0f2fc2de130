/*
 * Rewrites UTF-8 text before it is split, using ICU for Unicode forms, case and character classes.
 * The factory at the end turns a JSON component into one object, and a sequence into a chain in
 * which the output of one step is the input of the next. Most steps that work on single characters
 * share one loop, which decodes a code point and lets a callback append whatever should replace
 * it. The objects keep just their settings, so normalizing changes no state in them.
 */
#include "fixup-daemon/fredtok/Normalizer.hpp"

#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Pattern.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <vector>

namespace marlet::tokenization {

namespace {

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

using NormalizerInstance = const icu::Normalizer2* (*)(UErrorCode&);

// ICU normalizes UTF-16, so the text is converted there and back. When the normalization reports a
// failure, the caller gets its input unchanged instead of an error.
std::string unicodeNormalize(std::string_view text, NormalizerInstance instance) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* form = instance(status);
    const icu::UnicodeString normalized =
        form->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size())), status);
    return U_SUCCESS(status) ? toUtf8(normalized) : std::string(text);
}

// Keeps the code points for which `keep` holds, each replaced by what `map` makes of it.
template <typename Map> std::string mapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The decoder moves `pos` forward, which is what ends the loop. A callback that appends
        // nothing drops the code point, and one may also append several.
        map(nextCodePoint(text, pos), out);
    }
    return out;
}

// Character by character, as the reference tokenizer lower-cases: no rule looks at the neighbours, so a
// word-final capital sigma becomes σ, not ς.
std::string lowercase(std::string_view text) {
    return mapCodePoints(text, [](char32_t c, std::string& out) {
        // ASCII is handled without building an ICU string for each character.
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c));
            return;
        }
        // A string is used rather than a single code point because the lower-case form can be
        // longer: U+0130 becomes "i" followed by U+0307. The root locale keeps the result
        // independent of the machine's language settings.
        icu::UnicodeString character(static_cast<UChar32>(c));
        character.toLower(icu::Locale::getRoot()).toUTF8String(out);
    });
}

// Removes marks that are code points of their own. A precomposed é (U+00E9) is a letter and stays,
// so accents vanish only if the text was decomposed first, which turns it into "e" and U+0301.
std::string stripNonSpacingMarks(std::string_view text) {
    return mapCodePoints(text, [](char32_t c, std::string& out) {
        if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) {
            appendUtf8(out, c);
        }
    });
}

// Holds the function that fetches the ICU instance, not the instance, so one class serves all four
// Unicode forms.
class UnicodeForm final : public Normalizer {
public:
    explicit UnicodeForm(NormalizerInstance instance) : instance_(instance) {}
    std::string normalize(std::string_view text) const override { return unicodeNormalize(text, instance_); }

private:
    NormalizerInstance instance_;
};

class Lowercase final : public Normalizer {
public:
    std::string normalize(std::string_view text) const override { return lowercase(text); }
};

class StripAccents final : public Normalizer {
public:
    std::string normalize(std::string_view text) const override { return stripNonSpacingMarks(text); }
};

// Trims whole code points from either end. Text made up of whitespace gives an empty string: with
// `left_` set, `begin` reaches `end` and the second loop does not run.
class StripNormalizer final : public Normalizer {
public:
    StripNormalizer(bool left, bool right) : left_(left), right_(right) {}
    std::string normalize(std::string_view text) const override {
        std::size_t begin = 0;
        std::size_t end = text.size();
        if (left_) {
            while (begin < end) {
                // `next` is a trial position; `begin` follows it only once the code point has
                // proved to be whitespace.
                std::size_t next = begin;
                if (!isWhitespace(nextCodePoint(text, next))) {
                    break;
                }
                begin = next;
            }
        }
        if (right_) {
            while (end > begin) {
                std::size_t start = end - 1;
                // UTF-8 continuation bytes have the form 10xxxxxx, so this walks back to the lead
                // byte. For "ab" followed by U+3000 (E3 80 80), `end` is 5 and `start` goes from 4
                // to 2, where decoding can begin.
                while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
                    --start;
                }
                std::size_t at = start;
                if (!isWhitespace(nextCodePoint(text, at))) {
                    break;
                }
                end = start;
            }
        }
        return std::string(text.substr(begin, end - begin));
    }

private:
    bool left_;
    bool right_;
};

// The content is inserted as it stands; a group reference in it has no special meaning.
class ReplaceNormalizer final : public Normalizer {
public:
    ReplaceNormalizer(Pattern pattern, std::string content)
        : pattern_(std::move(pattern)), content_(std::move(content)) {}
    std::string normalize(std::string_view text) const override {
        return pattern_.replaceAll(text, content_);
    }

private:
    Pattern pattern_;
    std::string content_;
};

class Prepend final : public Normalizer {
public:
    explicit Prepend(std::string prefix) : prefix_(std::move(prefix)) {}
    std::string normalize(std::string_view text) const override {
        // Empty text stays empty, so no token arises from the prefix alone.
        return text.empty() ? std::string() : prefix_ + std::string(text);
    }

private:
    std::string prefix_;
};

// Covers ideographs only. Kana and Hangul syllables lie outside these ranges and therefore get no
// padding.
bool isChineseCharacter(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2A6DF) ||
           (c >= 0x2A700 && c <= 0x2B73F) || (c >= 0x2B740 && c <= 0x2B81F) ||
           (c >= 0x2B920 && c <= 0x2CEAF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

// Format, control (other than tab and line ends), private-use, surrogate and unassigned code points.
bool isOtherCategory(char32_t c) {
    // ICU classes these three as control characters, so they must be let through first; the
    // cleaning step then gets to treat them as whitespace instead of deleting them.
    if (c == U'\t' || c == U'\n' || c == U'\r') {
        return false;
    }
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
        return true;
    default:
        return false;
    }
}

class BertNormalizer final : public Normalizer {
public:
    BertNormalizer(bool cleanText, bool chineseChars, bool stripAccents, bool lowercase)
        : cleanText_(cleanText), chineseChars_(chineseChars), stripAccents_(stripAccents),
          lowercase_(lowercase) {}

    std::string normalize(std::string_view text) const override {
        std::string out = mapCodePoints(text, [this](char32_t c, std::string& into) {
            // Dropping is tested before the whitespace rule, so a code point that both tests
            // accept disappears rather than becoming a space.
            if (cleanText_ && (c == 0 || c == 0xFFFD || isOtherCategory(c))) {
                return;
            }
            if (cleanText_ && isWhitespace(c)) {
                into.push_back(' ');
                return;
            }
            // "a中b" becomes "a 中 b". Two ideographs in a row end up with two spaces between them,
            // as each brings its own pair.
            const bool pad = chineseChars_ && isChineseCharacter(c);
            if (pad) {
                into.push_back(' ');
            }
            appendUtf8(into, c);
            if (pad) {
                into.push_back(' ');
            }
        });
        // Decomposition has to precede the stripping, which sees separate marks only: "É" becomes
        // "E" and U+0301, then "E", and the lower-casing below makes it "e". The text is not
        // composed again, so whatever else was decomposed stays so.
        if (stripAccents_) {
            out = stripNonSpacingMarks(unicodeNormalize(out, &icu::Normalizer2::getNFDInstance));
        }
        if (lowercase_) {
            out = lowercase(out);
        }
        return out;
    }

private:
    bool cleanText_;
    bool chineseChars_;
    bool stripAccents_;
    bool lowercase_;
};

// Runs the steps in file order. An empty list returns the text unchanged.
class SequenceNormalizer final : public Normalizer {
public:
    explicit SequenceNormalizer(std::vector<std::unique_ptr<Normalizer>> steps) : steps_(std::move(steps)) {}
    std::string normalize(std::string_view text) const override {
        std::string current(text);
        for (const auto& step : steps_) {
            current = step->normalize(current);
        }
        return current;
    }

private:
    std::vector<std::unique_ptr<Normalizer>> steps_;
};

} // namespace

std::unique_ptr<Normalizer> Normalizer::fromJson(const nlohmann::json& json) {
    if (json.is_null()) {
        return nullptr;
    }
    const std::string type = componentType(json);
    if (type == "Sequence") {
        return std::make_unique<SequenceNormalizer>(componentList<Normalizer>(json, "normalizers"));
    }
    if (type == "NFC") {
        return std::make_unique<UnicodeForm>(&icu::Normalizer2::getNFCInstance);
    }
    if (type == "NFD") {
        return std::make_unique<UnicodeForm>(&icu::Normalizer2::getNFDInstance);
    }
    if (type == "NFKC") {
        return std::make_unique<UnicodeForm>(&icu::Normalizer2::getNFKCInstance);
    }
    if (type == "NFKD") {
        return std::make_unique<UnicodeForm>(&icu::Normalizer2::getNFKDInstance);
    }
    if (type == "Lowercase") {
        return std::make_unique<Lowercase>();
    }
    if (type == "StripAccents") {
        return std::make_unique<StripAccents>();
    }
    if (type == "Strip") {
        return std::make_unique<StripNormalizer>(optionalField(json, "strip_left", true),
                                                 optionalField(json, "strip_right", true));
    }
    if (type == "Replace") {
        return std::make_unique<ReplaceNormalizer>(Pattern::fromJson(json.at("pattern")),
                                                   json.at("content").get<std::string>());
    }
    if (type == "Prepend") {
        return std::make_unique<Prepend>(json.at("prepend").get<std::string>());
    }
    if (type == "BertNormalizer") {
        // Accent stripping follows the lower-casing flag when the file leaves it out or sets it to
        // null: "lowercase" false with no "strip_accents" keeps the accents, while an explicit
        // value wins either way.
        const bool lower = optionalField(json, "lowercase", true);
        return std::make_unique<BertNormalizer>(optionalField(json, "clean_text", true),
                                                optionalField(json, "handle_chinese_chars", true),
                                                optionalField(json, "strip_accents", lower), lower);
    }
    unsupported("normalizer", type);
}

} // namespace marlet::tokenization
