#pragma once

#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The signs, patterns and runs the one reading of a secret (SecretAssignments) reads a text by: where
// a key's sign, a quote, a bracket or a value's end stand, and the patterns of the forms a secret
// takes beyond a key and its sign.
namespace SecretAssignmentParts {

using WordSet16 = std::set<std::u16string, std::less<>>;

// How far a look at what follows a sign reaches: a key is shorter.
constexpr std::size_t lookAhead = 128;

// How much of a text's last line the next text read may look back at: an address is shorter.
constexpr std::size_t lastLineKept = 256;

struct Patterns {
    platform::Regex authorizationHeader =
        compiled(R"re((?<![\p{L}\p{N}_-])(?:[\p{L}\p{N}_]+-)*authorization[ \t]*:[ \t]*(\S.*))re");
    platform::Regex cookieHeader = compiled(R"re((?<![\p{L}\p{N}_-])(?:set-)?cookie2?[ \t]*:[ \t]*(\S.*))re");
    platform::Regex scheme = compiled(R"re((?<![\p{L}\p{N}_-])(bearer|basic|token|digest)[ \t]+(?=\S))re");
    // Digest's credential: its parameters, each quoted or bare, after commas.
    platform::Regex digestParameters = compiled(
        R"re(\A[\p{L}\p{N}_-]+=(?:"(?:[^"\\]|\\.)*"?|[^\s,"]*)(?:[ \t]*,[ \t]*[\p{L}\p{N}_-]+=(?:"(?:[^"\\]|\\.)*"?|[^\s,"]*))*)re");
    // A command's option and its value after a blank: "--password hunter2", "-token abc".
    platform::Regex option = compiled(R"re((?<!\S)--?(\p{L}[\p{L}\p{N}_.-]*)[ \t]+(?=[^\s-]))re");
    // An XML element around its text: "<password>hunter2</password>".
    platform::Regex element = compiled(R"re(<(\p{L}[\p{L}\p{N}_.:-]*)(?:[ \t][^<>]*)?>([^<\n]+)</\1>)re");
    // The area of a log line as the app writes it with a slash ("account/session: "), which is no key.
    platform::Regex slashedArea = compiled(
        R"re(\A(?:[0-9]{2}:[0-9]{2}:[0-9]{2} )?(?:[⚠⛔]\x{FE0F}? )*[A-Za-z][\w-]*(?:/[\w-]+)+(?=:))re");
    // A pair's key and its sign right after a separator: "&page=", ", code_verifier=".
    platform::Regex nextPair = compiled(R"re(\A[ \t]*[\p{L}\p{N}_.%-]+[ \t]*(?:=|:[ \t]|[＝：]))re");
    // The same, of a key of up to four words: ", Session ID: ".
    platform::Regex nextSpacedPair =
        compiled(R"re(\A[ \t]*(?:[\p{L}\p{N}_.%-]+ ){0,3}[\p{L}\p{N}_.%-]+[ \t]*(?:[=＝：]|:[ \t]))re");
    // What may stand before a key that begins its line: the time, marks of warning, the area.
    platform::Regex lineStart =
        compiled(R"re(\A(?:[0-9]{2}:[0-9]{2}:[0-9]{2} )?(?:[⚠⛔]\x{FE0F}? )*)re"
                 R"re((?:\p{L}[\p{L}\p{N}/_-]*(?: [\p{L}\p{N}/_-]+){0,3}: )?[ \t]*\z)re");
    // A line that begins an entry of its own, which is no value of the line before: a log line's time,
    // or a key and its sign.
    platform::Regex entryStart = compiled(
        R"re(\A[ \t]*(?:[0-9]{2}:[0-9]{2}:[0-9]{2}[ .]|[^\s:=＝：]+(?: [^\s:=＝：]+){0,3}[ \t]*[:=＝：](?:\s|\z)))re");
    // A password glued to its option, as database clients take it: "-phunter2".
    platform::Regex gluedPassword = *platform::Regex::compile(R"re((?<!\S)-p([^\s=\-]\S*))re");
    // A key and "=" where a bare value would start: the key before had no value ("token= password=…").
    // Base64's padding is no such sign ("aDhUcTJMbXo=").
    platform::Regex keyAndEquals = compiled(R"re(\A[\p{L}\p{N}_.-]+[ \t]*=(?![=\s]|\z))re");
    // What earlier steps of a scrub write in place of a value: the whole value, or where one starts.
    platform::Regex placeholder =
        compiled(R"re(\A(?:<[a-z:-]+>|«…»|\[[0-9]+ chars(?:, [0-9]+ words?)?\])\z)re");
    platform::Regex placeholderFirst = compiled(R"re(\A(?:<[a-z:-]+>|«…»)(?![\p{L}\p{N}]))re");
    // The marks of a private key's block, PGP's among them.
    platform::Regex privateKeyBegin = compiled(R"re(-----BEGIN [A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?-----)re");
    platform::Regex privateKeyEnd = compiled(R"re(-----END [A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?-----)re");
    // The password of a URL's user: "https://anna:hunter2@host".
    platform::Regex urlPassword = compiled(R"re(\b[A-Za-z][A-Za-z0-9+.-]{1,30}://[^\s/:@]+:([^\s/@]+)@)re");

    static platform::Regex compiled(std::string_view pattern) {
        return *platform::Regex::compile(pattern, platform::RegexOptions::caseInsensitive);
    }
    static const Patterns& get() {
        static const Patterns patterns;
        return patterns;
    }
};

// Values that only say whether or how a secret is there.
const WordSet16& stateValues();

// The HTTP authentication schemes whose credential follows after a blank.
const WordSet16& schemes();

inline bool isBlankUnit(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

inline bool isSpaceUnit(char16_t unit) {
    return platform::Text::isWhitespace(unit);
}

// The signs between a key and its value: "=" and ":", in their fullwidth forms too ("密码：").
inline bool isSign(char16_t unit) {
    return unit == u'=' || unit == u':' || unit == u'＝' || unit == u'：';
}

inline std::optional<char16_t> bracketCloser(char16_t unit) {
    switch (unit) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    default:
        return std::nullopt;
    }
}
inline std::optional<char16_t> quoteCloser(char16_t unit) {
    switch (unit) {
    case u'"':
    case u'\'':
    case u'`':
        return unit;
    case u'“':
        return u'”';
    case u'‘':
        return u'’';
    case u'«':
        return u'»';
    default:
        return std::nullopt;
    }
}
inline bool isQuote(char16_t unit) {
    return quoteCloser(unit).has_value() || unit == u'”' || unit == u'’' || unit == u'»';
}

std::u16string lowercased(std::u16string_view text);

bool isMeaningful(std::u16string_view value);

inline std::size_t afterBlanks(std::u16string_view text, std::size_t at) {
    return static_cast<std::size_t>(std::find_if_not(text.begin() + at, text.end(), isBlankUnit) -
                                    text.begin());
}

inline std::size_t afterSpace(std::u16string_view text, std::size_t at) {
    return static_cast<std::size_t>(std::find_if_not(text.begin() + at, text.end(), isSpaceUnit) -
                                    text.begin());
}

inline std::size_t withoutTrailingBlanks(std::u16string_view text) {
    const std::size_t last = text.find_last_not_of(u" \t");
    return last == std::u16string_view::npos ? 0 : last + 1;
}

// A credential after a scheme word in running text is one when it is written as HTTP writes one
// (letters, digits, "-._~+/" and "=" only at its end) and looks made, not written: a digit, a sign of a
// token or a capital inside it. "Bearer sk-abc123" is one; "Basic setup" and "bearer expires_in=3600"
// are none.
bool isCredential(std::u16string_view run);

// Where a code written in groups that starts at `at` ends: runs of one to four digits one blank or one
// hyphen apart that make four digits or more ("4 8 2 1", "482 913", "48-21"); none for one run.
std::optional<std::size_t> codeGroupEnd(std::u16string_view text, std::size_t at);

} // namespace SecretAssignmentParts
} // namespace marlet
