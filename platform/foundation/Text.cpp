/*
 * Decodes, measures, cuts, maps and classifies Unicode text through ICU. UTF-8 input is mostly
 * walked with nextCodePoint and written back with appendUtf8; normalization and case mapping work
 * on UTF-16, so their UTF-8 forms convert with toUtf16, call ICU and return through toUtf8.
 * Offsets, ranges and substrings build on one another, down to the same decoder, which is why they
 * agree on ill-formed input. The state that outlives a call is a set of ICU objects made on first
 * use: break iterators and the confusables checker per thread, normalizers for the whole process.
 * Missing ICU objects of that kind abort the process, while a failure on a particular text gives a
 * fallback result.
 */
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace marlet::platform {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Reads the code point at `i` and advances past it; an ill-formed subsequence reads as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    // ICU's macros index with int32_t, hence the casts in and out. The caller must ensure that `i`
    // is below the size. The bytes E2 82 41 read as U+FFFD with `i` at 2, then as "A" with `i` at
    // 3: a cut-off sequence takes only its own bytes and the next character survives.
    auto index = static_cast<int32_t>(i);
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()),
                    c);
    i = static_cast<std::size_t>(index);
    return static_cast<char32_t>(c);
}

// The UTF-16 counterpart, with the same precondition that `i` is below the size. D83D DE00 reads
// as U+1F600 and advances by two; D83D followed by anything but a trail unit reads as U+FFFD and
// advances by one, so the unit after it is still read on its own.
char32_t nextCodePoint(std::u16string_view text, std::size_t& i) {
    char32_t c = text[i++];
    if (U16_IS_LEAD(c) && i < text.size() && U16_IS_TRAIL(text[i])) {
        return U16_GET_SUPPLEMENTARY(c, text[i++]);
    }
    return U16_IS_SURROGATE(c) ? replacementCharacter : c;
}

// U8_APPEND_UNSAFE checks neither the code point nor the room: the buffer holds the longest
// sequence, and callers must pass a scalar value. A surrogate would come out as three ill-formed
// bytes, so both decoders and toUtf8 replace surrogates before they get here.
void appendUtf8(std::string& out, char32_t c) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, c);
    out.append(buffer, static_cast<std::size_t>(length));
}

icu::UnicodeString unicode(std::u16string_view text) {
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string utf16(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

// One character break iterator per thread: creating one costs far more than a use.
icu::BreakIterator& characterBreaks() {
    // The iterator carries its current text and position, so it cannot be shared between threads,
    // and each use has to set the text before stepping.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) {
            std::abort(); // ICU data is part of the installation; without it nothing works
        }
        return made;
    }();
    return *iterator;
}

// Shared by the UTF-8 and UTF-16 forms: `open` wraps the text in a UText, and the offsets come out
// in that text's own unit. For "e", U+0301, "x" the result is {0, 3, 4} in bytes and {0, 2, 3} in
// UTF-16 units. The result starts with 0 even for empty text, which the callers that subtract one
// from its size rely on.
template <class Open> std::vector<std::size_t> boundariesOf(std::size_t length, Open open) {
    std::vector<std::size_t> boundaries{0};
    if (length == 0) {
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* text = open(status);
    icu::BreakIterator& breaks = characterBreaks();
    breaks.setText(text, status);
    // If opening or setting the text failed, no boundary is added here and the whole text counts
    // as one cluster, {0, length}.
    if (U_SUCCESS(status)) {
        for (int32_t at = breaks.next(); at != icu::BreakIterator::DONE; at = breaks.next()) {
            boundaries.push_back(static_cast<std::size_t>(at));
        }
    }
    // The iterator keeps a shallow clone of its own, so this UText can be closed now. The clone
    // still points at the caller's characters, which may be gone after the return; the iterator
    // must not be stepped again before the next setText.
    utext_close(text);
    if (boundaries.back() != length) {
        boundaries.push_back(length);
    }
    return boundaries;
}

// ICU owns the returned instance and keeps it, so the reference stays good and nobody deletes it.
const icu::Normalizer2& normalizerInstance(bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || instance == nullptr) {
        std::abort();
    }
    return *instance;
}

// Fetched once under the language's own guard, which thread checkers see, rather than ICU's.
const icu::Normalizer2& normalizer(bool composed) {
    // Both forms are fetched on the first call, whichever is asked for; later calls only choose
    // between the references.
    static const icu::Normalizer2& nfc = normalizerInstance(true);
    static const icu::Normalizer2& nfd = normalizerInstance(false);
    return composed ? nfc : nfd;
}

enum class Compatibility { nfkc, nfkcCaseFold };

// The same scheme as normalizer for the two compatibility forms: both are fetched once, on the
// first call, and failure to get either aborts.
const icu::Normalizer2& compatibilityNormalizer(Compatibility form) {
    const auto instance = [](Compatibility which) -> const icu::Normalizer2& {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* made = which == Compatibility::nfkc
                                           ? icu::Normalizer2::getNFKCInstance(status)
                                           : icu::Normalizer2::getNFKCCasefoldInstance(status);
        if (U_FAILURE(status) || made == nullptr) {
            std::abort();
        }
        return *made;
    };
    static const icu::Normalizer2& nfkc = instance(Compatibility::nfkc);
    static const icu::Normalizer2& folded = instance(Compatibility::nfkcCaseFold);
    return form == Compatibility::nfkc ? nfkc : folded;
}

// If ICU fails, the text comes back as it was, so a caller cannot tell a failure from text that
// was already normalized.
std::u16string normalized(std::u16string_view text, bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = normalizer(composed).normalize(unicode(text), status);
    return U_SUCCESS(status) ? utf16(result) : std::u16string(text);
}

} // namespace

// U8_NEXT gives a negative value for overlong forms, encoded surrogates, values above U+10FFFF and
// cut-off sequences, so the first of these ends the scan. Empty text is valid.
bool Text::isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string Text::validUtf8(std::string_view text) {
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    // A repaired text can be longer than its source, since one stray byte becomes the three bytes
    // of U+FFFD; the extra 8 only spares a reallocation when there are few repairs.
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        appendUtf8(out, nextCodePoint(text, i));
    }
    return out;
}

std::string Text::escapedControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        auto index = static_cast<int32_t>(i);
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()), c);
        i = static_cast<std::size_t>(index);
        // Ill-formed input gives a negative `c`, fails the first test and so falls through to the
        // escapes together with the controls. A C1 control is escaped by its encoded bytes: U+0085
        // is C2 85 and comes out as \xc2\x85, while a newline becomes \x0a.
        if (c >= 0x20 && (c < 0x7F || c > 0x9F)) {
            out.append(text.substr(start, i - start));
            continue;
        }
        for (std::size_t byte = start; byte < i; ++byte) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[byte]));
            out += escaped;
        }
    }
    return out;
}

std::u16string Text::toUtf16(std::string_view text) {
    std::u16string out(text.size(), u'\0'); // never more units than bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // When the result fills the buffer exactly, as for plain ASCII, ICU has no room for a
    // terminating zero and sets a warning. U_SUCCESS accepts warnings, so that case still counts
    // as converted.
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), replacementCharacter, nullptr, &status);
    // The buffer is large enough, so the conversion cannot fail; ill-formed input is substituted.
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::string Text::toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size();) {
        appendUtf8(out, nextCodePoint(text, i));
    }
    return out;
}

std::string Text::toUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size() * 2);
    for (char32_t c : codePoints) {
        // Code points given by a caller may be any 32-bit value, unlike those from nextCodePoint,
        // so values above U+10FFFF and surrogates are replaced before the unchecked append.
        bool valid = c <= 0x10FFFF && !U_IS_SURROGATE(c);
        appendUtf8(out, valid ? c : replacementCharacter);
    }
    return out;
}

// Going through toUtf8 gives a single value the same check, so a surrogate yields U+FFFD here too.
std::string Text::fromCodePoint(char32_t codePoint) {
    return toUtf8(std::u32string_view(&codePoint, 1));
}

std::vector<char32_t> Text::codePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        out.push_back(nextCodePoint(text, i));
    }
    return out;
}

std::vector<char32_t> Text::codePoints(std::u16string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        out.push_back(nextCodePoint(text, i));
    }
    return out;
}

std::size_t Text::utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        units += U16_LENGTH(nextCodePoint(text, i));
    }
    return units;
}

// Walks whole characters until it reaches or passes the offset; passing it means the offset lay
// inside a character. In "aé😀", whose characters take 1, 2 and 4 bytes, byte 3 gives 2 and byte 7
// gives 4, but byte 2 steps from 1 to 3 and gives nothing. An offset beyond the end stops at the
// end and also fails the comparison.
std::optional<std::size_t> Text::utf16Offset(std::string_view text, std::size_t utf8Offset) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8Offset && i < text.size()) {
        units += U16_LENGTH(nextCodePoint(text, i));
    }
    if (i != utf8Offset) {
        return std::nullopt;
    }
    return units;
}

// The same walk with the roles exchanged. In "aé😀" unit 2 gives byte 3, while unit 3 falls between
// the two surrogates of the last character: the count jumps from 2 to 4 and there is no result.
std::optional<std::size_t> Text::utf8Offset(std::string_view text, std::size_t utf16Offset) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (units < utf16Offset && i < text.size()) {
        units += U16_LENGTH(nextCodePoint(text, i));
    }
    if (units != utf16Offset) {
        return std::nullopt;
    }
    return i;
}

std::optional<Utf16Range> Text::utf16Range(std::string_view text, Utf8Range range) {
    auto start = utf16Offset(text, range.location);
    if (!start) {
        return std::nullopt;
    }
    // The length is measured as an offset into the rest of the text, so a range that ends inside a
    // character or beyond the end is refused as well. The start has to be checked first, because
    // substr throws when the location is past the end. In "aé😀" the bytes {1, 2} give the units
    // {1, 1}.
    auto length = utf16Offset(text.substr(range.location), range.length);
    if (!length) {
        return std::nullopt;
    }
    return Utf16Range{*start, *length};
}

std::optional<Utf8Range> Text::utf8Range(std::string_view text, Utf16Range range) {
    if (!range.found()) {
        return std::nullopt;
    }
    auto start = utf8Offset(text, range.location);
    if (!start) {
        return std::nullopt;
    }
    // `*start` is already a byte offset within the text, so this cut cannot throw and falls
    // between characters.
    auto length = utf8Offset(text.substr(*start), range.length);
    if (!length) {
        return std::nullopt;
    }
    return Utf8Range{*start, *length};
}

std::optional<std::string> Text::substring(std::string_view text, Utf16Range range) {
    auto bytes = utf8Range(text, range);
    if (!bytes) {
        return std::nullopt;
    }
    // The range is known to lie on character boundaries; validUtf8 is for ill-formed bytes within
    // it, which come out as U+FFFD.
    return validUtf8(text.substr(bytes->location, bytes->length));
}

// The boundaries include both ends, so there is one more of them than there are clusters; empty
// text has just the 0 and counts none.
std::size_t Text::graphemeCount(std::string_view text) {
    return graphemeBoundaries(text).size() - 1;
}

std::size_t Text::graphemeCount(std::u16string_view text) {
    return graphemeBoundaries(text).size() - 1;
}

std::vector<std::size_t> Text::graphemeBoundaries(std::string_view text) {
    return boundariesOf(text.size(), [&](UErrorCode& status) {
        return utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    });
}

std::vector<std::size_t> Text::graphemeBoundaries(std::u16string_view text) {
    return boundariesOf(text.size(), [&](UErrorCode& status) {
        return utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    });
}

std::vector<std::string> Text::graphemes(std::string_view text) {
    auto boundaries = graphemeBoundaries(text);
    std::vector<std::string> out;
    out.reserve(boundaries.size() - 1);
    for (std::size_t k = 1; k < boundaries.size(); ++k) {
        // Each cluster is repaired separately, so the pieces joined can differ from the source
        // where that was ill-formed.
        out.push_back(validUtf8(text.substr(boundaries[k - 1], boundaries[k] - boundaries[k - 1])));
    }
    return out;
}

std::string Text::lastGrapheme(std::string_view text) {
    auto boundaries = graphemeBoundaries(text);
    // Fewer than two boundaries means empty text. Otherwise the last cluster starts at the last
    // boundary but one, which is found by scanning the whole text from its start.
    if (boundaries.size() < 2) {
        return {};
    }
    std::size_t start = boundaries[boundaries.size() - 2];
    return validUtf8(text.substr(start));
}

// The way through UTF-16 also replaces ill-formed bytes, so the result can differ from the input
// even where normalization changes nothing.
std::string Text::nfc(std::string_view text) {
    return toUtf8(normalized(toUtf16(text), true));
}

std::string Text::nfd(std::string_view text) {
    return toUtf8(normalized(toUtf16(text), false));
}

std::u16string Text::nfc(std::u16string_view text) {
    return normalized(text, true);
}

// Equal bytes settle it without converting. After conversion ill-formed sequences are U+FFFD, so
// texts that differ only in which bad bytes they hold compare equal.
bool Text::canonicallyEqual(std::string_view a, std::string_view b) {
    return a == b || canonicallyEqual(toUtf16(a), toUtf16(b));
}

// Both sides are decomposed: U+00E9 and "e" followed by U+0301 both become U+0065 U+0301 and
// match. Compatibility forms such as the ligature "ﬁ" and "fi" stay different here.
bool Text::canonicallyEqual(std::u16string_view a, std::u16string_view b) {
    return a == b || normalized(a, false) == normalized(b, false);
}

std::string Text::lowercased(std::string_view text) {
    return toUtf8(lowercased(toUtf16(text)));
}

std::string Text::uppercased(std::string_view text) {
    return toUtf8(uppercased(toUtf16(text)));
}

std::string Text::titlecased(std::string_view text) {
    icu::UnicodeString mapped = unicode(toUtf16(text));
    // Without an iterator of ours ICU finds the word starts itself; the first letter of a word is
    // titlecased and the rest lowercased, so "hELLO world" becomes "Hello World".
    mapped.toTitle(nullptr, icu::Locale::getRoot());
    return toUtf8(utf16(mapped));
}

// The whole string is mapped at once because the result can depend on the neighbours: a capital
// sigma at the end of a word becomes "ς" and elsewhere "σ".
std::u16string Text::lowercased(std::u16string_view text) {
    icu::UnicodeString mapped = unicode(text);
    mapped.toLower(icu::Locale::getRoot());
    return utf16(mapped);
}

// The result may be longer than the input, as "ß" becomes "SS"; offsets into the original do not
// carry over.
std::u16string Text::uppercased(std::u16string_view text) {
    icu::UnicodeString mapped = unicode(text);
    mapped.toUpper(icu::Locale::getRoot());
    return utf16(mapped);
}

// Folding is for comparing, not for display: "Straße" and "STRASSE" both become "strasse". The
// default option leaves out the special Turkic treatment of dotted and dotless i.
std::u16string Text::caseFolded(std::u16string_view text) {
    icu::UnicodeString folded = unicode(text);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return utf16(folded);
}

// A value above U+10FFFF makes ICU report an error and reads as `unknown`; an assigned script
// without a case of its own falls to `other`.
Script Text::script(char32_t codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode code = uscript_getScript(static_cast<UChar32>(codePoint), &status);
    if (U_FAILURE(status)) {
        return Script::unknown;
    }
    switch (code) {
    case USCRIPT_COMMON:
        return Script::common;
    case USCRIPT_INHERITED:
        return Script::inherited;
    case USCRIPT_LATIN:
        return Script::latin;
    case USCRIPT_CYRILLIC:
        return Script::cyrillic;
    case USCRIPT_GREEK:
        return Script::greek;
    case USCRIPT_ARABIC:
        return Script::arabic;
    case USCRIPT_HEBREW:
        return Script::hebrew;
    case USCRIPT_ARMENIAN:
        return Script::armenian;
    case USCRIPT_GEORGIAN:
        return Script::georgian;
    case USCRIPT_DEVANAGARI:
        return Script::devanagari;
    case USCRIPT_THAI:
        return Script::thai;
    case USCRIPT_HAN:
        return Script::han;
    case USCRIPT_HIRAGANA:
        return Script::hiragana;
    case USCRIPT_KATAKANA:
        return Script::katakana;
    case USCRIPT_HANGUL:
        return Script::hangul;
    case USCRIPT_UNKNOWN:
        return Script::unknown;
    default:
        return Script::other;
    }
}

Script Text::script(std::string_view text) {
    std::optional<Script> found;
    for (std::size_t i = 0; i < text.size();) {
        Script each = script(nextCodePoint(text, i));
        // Digits, spaces, most punctuation and combining accents belong to no single script and
        // decide nothing. "a1б" finds latin, skips the digit, meets cyrillic and is mixed; "12"
        // finds nothing and is common. U+FFFD is common too, so ill-formed bytes have no say.
        // Japanese that uses both kanji and kana is mixed.
        if (each == Script::common || each == Script::inherited) {
            continue;
        }
        if (found && *found != each) {
            return Script::mixed;
        }
        found = each;
    }
    return found.value_or(Script::common);
}

std::string Text::confusableSkeleton(std::string_view text) {
    // One checker per thread: opening one costs far more than a use.
    thread_local std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        if (U_FAILURE(status) || !opened) {
            std::abort(); // ICU data is part of the installation; without it nothing works
        }
        return std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)>(opened, uspoof_close);
    }();
    // ICU gets the repaired copy, which is also the fallback result, so either way out returns
    // well-formed UTF-8.
    const std::string valid = validUtf8(text);
    const auto length = static_cast<int32_t>(valid.size());
    // Asked first how long the skeleton is, then for it.
    UErrorCode status = U_ZERO_ERROR;
    // Called without a buffer, ICU returns the length and reports an overflow, which is expected
    // here. The status must be reset before the second call, since ICU functions do nothing when
    // handed a failed status.
    const int32_t needed =
        uspoof_getSkeletonUTF8(checker.get(), 0, valid.data(), length, nullptr, 0, &status);
    std::string skeleton(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    uspoof_getSkeletonUTF8(checker.get(), 0, valid.data(), length, skeleton.data(), needed, &status);
    if (U_FAILURE(status)) {
        return valid; // what ICU cannot map looks like nothing but itself
    }
    return skeleton;
}

std::string Text::nfkc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string units = toUtf16(text);
    icu::UnicodeString result =
        compatibilityNormalizer(Compatibility::nfkc).normalize(unicode(units), status);
    // The fallback is the repaired text rather than the raw input, so the result is well-formed
    // even when ICU fails.
    return U_SUCCESS(status) ? toUtf8(utf16(result)) : validUtf8(text);
}

// NFKC_Casefold also drops default-ignorable characters such as the soft hyphen, so texts that
// differ only in those fold alike; "ＡＢ" becomes "ab".
std::u16string Text::nfkcCaseFolded(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result =
        compatibilityNormalizer(Compatibility::nfkcCaseFold).normalize(unicode(text), status);
    return U_SUCCESS(status) ? utf16(result) : std::u16string(text);
}

std::u16string Text::withoutMarks(std::u16string_view text) {
    // Decomposing first separates the accents from their letters, so U+00E9 becomes "e" and U+0301
    // and the mark can be dropped alone.
    std::u16string decomposed = normalized(text, false);
    std::u16string kept;
    kept.reserve(decomposed.size());
    for (std::size_t i = 0; i < decomposed.size();) {
        const std::size_t start = i;
        const char32_t c = nextCodePoint(std::u16string_view(decomposed), i);
        if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) {
            // The original units are copied, not the decoded value, so an unpaired surrogate is
            // kept as it is. Spacing and enclosing marks have other categories and stay.
            kept.append(decomposed, start, i - start);
        }
    }
    // Composing again rejoins what the decomposition split and no mark removal touched, such as
    // Hangul syllables.
    return normalized(kept, true);
}

// Spaces and punctuation are segments too: "Hi, you" gives {0, 2, 3, 4, 7}. The result does not
// say which segments are words, so a caller has to look at the text between two boundaries.
std::vector<std::size_t> Text::wordBoundaries(std::u16string_view text) {
    thread_local std::unique_ptr<icu::BreakIterator> words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) {
            std::abort(); // ICU data is part of the installation; without it nothing works
        }
        return made;
    }();
    std::vector<std::size_t> boundaries{0};
    if (text.empty()) {
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* opened = utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    words->setText(opened, status);
    if (U_SUCCESS(status)) {
        for (int32_t at = words->next(); at != icu::BreakIterator::DONE; at = words->next()) {
            boundaries.push_back(static_cast<std::size_t>(at));
        }
    }
    // As in boundariesOf, the iterator's own clone still refers to the caller's units, so every
    // call sets new text before stepping; if ICU failed, the text is one segment.
    utext_close(opened);
    if (boundaries.back() != text.size()) {
        boundaries.push_back(text.size());
    }
    return boundaries;
}

std::string_view Text::scriptCode(char32_t codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode code = uscript_getScript(static_cast<UChar32>(codePoint), &status);
    const char* name = U_SUCCESS(status) ? uscript_getShortName(code) : nullptr;
    // The view refers to ICU's static names or to a literal, so it stays valid after the call.
    // "Zzzz" is the ISO code for an unknown script.
    return name ? std::string_view(name) : std::string_view("Zzzz");
}

std::string Text::likelyScript(std::string_view language) {
    UErrorCode status = U_ZERO_ERROR;
    char likely[ULOC_FULLNAME_CAPACITY] = {};
    // The copy supplies the terminating zero that a string_view does not promise. ICU fills in the
    // missing parts, "ru_RU" becoming "ru_Cyrl_RU", and the script is then read from that; a
    // language ICU cannot complete leaves it empty.
    uloc_addLikelySubtags(std::string(language).c_str(), likely, sizeof likely, &status);
    char script[ULOC_SCRIPT_CAPACITY] = {};
    if (U_SUCCESS(status)) {
        uloc_getScript(likely, script, sizeof script, &status);
    }
    return U_SUCCESS(status) ? std::string(script) : std::string();
}

namespace {

// The standard exemplar letters of a locale, of one script when one is given, in both cases and code
// point order.
std::u32string exemplarLetters(const char* locale, std::string_view scriptCode) {
    UErrorCode status = U_ZERO_ERROR;
    ULocaleData* data = ulocdata_open(locale, &status);
    // Given no set to fill, ICU creates one that this function owns and has to close.
    USet* exemplars = U_SUCCESS(status)
                          ? ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_STANDARD, &status)
                          : nullptr;
    std::u32string letters;
    if (U_SUCCESS(status) && exemplars) {
        // Locale data falls back to the root's Latin letters where a language has none of its own.
        const auto add = [&](UChar32 c) {
            // Each candidate is tested, including the case forms, which need not belong to the
            // set's own script.
            if ((scriptCode.empty() || Text::scriptCode(static_cast<char32_t>(c)) == scriptCode) &&
                u_isalpha(c)) {
                letters.push_back(static_cast<char32_t>(c));
            }
        };
        for (int32_t item = 0, count = uset_getItemCount(exemplars); item < count; ++item) {
            UChar32 first = 0;
            UChar32 last = 0;
            // Asking for a string item without a buffer reports an overflow. A status of its own
            // keeps that from making the calls for the remaining items fail.
            UErrorCode itemStatus = U_ZERO_ERROR;
            if (uset_getItem(exemplars, item, &first, &last, nullptr, 0, &itemStatus) != 0) {
                continue; // a string of several characters, no single letter
            }
            // An item is an inclusive range, such as a to z. Caseless letters map to themselves
            // and are added three times, as duplicates that are removed below.
            for (UChar32 c = first; c <= last; ++c) {
                add(c);
                add(u_toupper(c));
                add(u_tolower(c));
            }
        }
    }
    if (exemplars) {
        uset_close(exemplars);
    }
    if (data) {
        ulocdata_close(data);
    }
    // unique drops only neighbouring duplicates, so the sort is needed for that as well as for the
    // promised order.
    std::ranges::sort(letters);
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    return letters;
}

} // namespace

std::u32string Text::alphabet(std::string_view scriptCode) {
    UErrorCode status = U_ZERO_ERROR;
    // "und" stands for an undetermined language: "und_Cyrl" completes to "ru_Cyrl_RU", whose
    // exemplar letters are then limited to the script asked for.
    const std::string undetermined = "und_" + std::string(scriptCode);
    char likely[ULOC_FULLNAME_CAPACITY] = {};
    uloc_addLikelySubtags(undetermined.c_str(), likely, sizeof likely, &status);
    return U_SUCCESS(status) ? exemplarLetters(likely, scriptCode) : std::u32string();
}

// The empty script code turns the filter off, as a language may be written in several scripts,
// like Japanese with kanji and kana.
std::u32string Text::languageAlphabet(std::string_view language) {
    return exemplarLetters(std::string(language).c_str(), {});
}

std::string_view Text::scriptName(Script script) {
    // With no default case, a compiler that checks switches over enums can point out a new Script
    // without a name; the return after it covers values outside the enum.
    switch (script) {
    case Script::common:
        return "common";
    case Script::inherited:
        return "inherited";
    case Script::latin:
        return "latin";
    case Script::cyrillic:
        return "cyrillic";
    case Script::greek:
        return "greek";
    case Script::arabic:
        return "arabic";
    case Script::hebrew:
        return "hebrew";
    case Script::armenian:
        return "armenian";
    case Script::georgian:
        return "georgian";
    case Script::devanagari:
        return "devanagari";
    case Script::thai:
        return "thai";
    case Script::han:
        return "han";
    case Script::hiragana:
        return "hiragana";
    case Script::katakana:
        return "katakana";
    case Script::hangul:
        return "hangul";
    case Script::other:
        return "other";
    case Script::unknown:
        return "unknown";
    case Script::mixed:
        return "mixed";
    }
    return "unknown";
}

GeneralCategory Text::generalCategory(char32_t codePoint) {
    // The mask has a single bit set, for the exact category, and each group mask covers several:
    // "5" is Nd, which lies in the N group. What matches no group is a control, format, surrogate,
    // private-use or unassigned code point.
    uint32_t mask = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
    if (mask & U_GC_L_MASK) {
        return GeneralCategory::letter;
    }
    if (mask & U_GC_M_MASK) {
        return GeneralCategory::mark;
    }
    if (mask & U_GC_N_MASK) {
        return GeneralCategory::number;
    }
    if (mask & U_GC_P_MASK) {
        return GeneralCategory::punctuation;
    }
    if (mask & U_GC_S_MASK) {
        return GeneralCategory::symbol;
    }
    if (mask & U_GC_Z_MASK) {
        return GeneralCategory::separator;
    }
    return GeneralCategory::other;
}

bool Text::isLetter(char32_t codePoint) {
    return generalCategory(codePoint) == GeneralCategory::letter;
}

// Narrower than isNumber: the decimal digits of any script pass, such as "٣", but "½" and "Ⅷ" are
// numbers without being decimal digits.
bool Text::isDecimalDigit(char32_t codePoint) {
    return u_isdigit(static_cast<UChar32>(codePoint));
}

bool Text::isNumber(char32_t codePoint) {
    return generalCategory(codePoint) == GeneralCategory::number;
}

bool Text::isPunctuation(char32_t codePoint) {
    return generalCategory(codePoint) == GeneralCategory::punctuation;
}

bool Text::isSymbol(char32_t codePoint) {
    return generalCategory(codePoint) == GeneralCategory::symbol;
}

bool Text::isCurrencySymbol(char32_t codePoint) {
    return u_charType(static_cast<UChar32>(codePoint)) == U_CURRENCY_SYMBOL;
}

bool Text::isWhitespace(char32_t codePoint) {
    return u_isUWhiteSpace(static_cast<UChar32>(codePoint));
}

bool Text::beginsWithWhitespace(std::string_view character) {
    // A UTF-8 character takes at most four bytes, so this cut holds the first one whole without
    // decoding a long cluster. Later characters may be cut in two, but only the front is looked
    // at. Empty text gives false.
    const auto points = codePoints(character.substr(0, 4));
    return !points.empty() && isWhitespace(points.front());
}

bool Text::isLineBreak(char32_t codePoint) {
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

bool Text::isLineBreak(std::string_view character) {
    // The same four-byte cut as in beginsWithWhitespace; for "\r\n" the carriage return alone
    // decides.
    const auto points = codePoints(character.substr(0, 4));
    return !points.empty() && isLineBreak(points.front());
}

std::u16string_view Text::trimmed(std::u16string_view text) {
    // Every White_Space character is in the Basic Multilingual Plane: code units will do.
    while (!text.empty() && isWhitespace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isWhitespace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Works on whole characters, since white space such as U+00A0 takes several bytes in UTF-8. C2 A0
// 78 20 gives first = 2 and last = 3, leaving "x". Ill-formed bytes are not white space and stop
// the trimming. The result is a view into the caller's bytes and must not outlive them.
std::string_view Text::trimmed(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t first = 0;
    while (first < length) {
        std::int32_t next = first;
        UChar32 c = 0;
        U8_NEXT(text.data(), next, length, c);
        if (c < 0 || !isWhitespace(static_cast<char32_t>(c))) {
            break;
        }
        first = next;
    }
    std::int32_t last = length;
    while (last > first) {
        std::int32_t previous = last;
        UChar32 c = 0;
        // U8_PREV steps back no further than `first`, so text that is all white space, where
        // `first` has reached the end, skips this loop and gives an empty view.
        U8_PREV(text.data(), first, previous, c);
        if (c < 0 || !isWhitespace(static_cast<char32_t>(c))) {
            break;
        }
        last = previous;
    }
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
}

// Tests the property, not the category Lu, so the Roman numeral "Ⅷ" is uppercase although isLetter
// is false for it.
bool Text::isUppercase(char32_t codePoint) {
    return u_isUUppercase(static_cast<UChar32>(codePoint));
}

bool Text::isLowercase(char32_t codePoint) {
    return u_isULowercase(static_cast<UChar32>(codePoint));
}

} // namespace marlet::platform
