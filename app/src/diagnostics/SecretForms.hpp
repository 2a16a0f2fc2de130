#pragma once

#include "diagnostics/SecretWords.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace marlet {

// The forms a secret stands in, as data: the reading (SecretAssignments) reads a text by this table.
// A key is found before a sign, in running text before its value, as a command's option, an XML
// element's name or a header's name (SecretWords judges its words); where its value ends is decided by
// the form the value stands in, read once:
//
//   the value begins with   it ends
//   a quote                 at its own closing quote on the line, or the line's end; a letter or a
//                           digit right after the closing quote joins the run it begins ("'k9'Lm")
//   a sigil and a quote     the same: "@"…"", b'…', r"…" are literals
//   a bracket               at the closer of the same kind at its depth, when that closer ends the
//                           token, on a later line only after an opener that begins a structure;
//                           else it is a bare run, its brackets part of it
//   "|" or ">" at the line's end, after ":"
//                           with the lines indented deeper than its key's (a YAML block)
//   anything else           at the end of its run (one run, or the rest of the line: `reach`),
//                           before a closer or a quote whose opener stands before the value, the next
//                           pair, and the signs that end a sentence
//
// A bracketed value that holds items (a sign, a comma, a quote) on its line is judged by what they are:
// code stays, data in quotes goes, bare words go when one looks made (SecretScan::structureHoldsSecret).
// After a tab a value goes only when it looks made, as a table's cells hold words and measures.
// A value that is a program's reference stays (SecretReferences); a shape no key names (a published
// key's, a made run, a one-time code) is the whole run it stands in.
namespace SecretForms {

struct Pair {
    char16_t opener;
    char16_t closer;
};

// Brackets pair by kind at their depth, over lines; quotes on their line.
inline constexpr Pair brackets[] = {{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}};
inline constexpr Pair quotes[] = {{u'"', u'"'}, {u'\'', u'\''}, {u'`', u'`'}, {u'“', u'”'},
                                  {u'‘', u'’'}, {u'«', u'»'},   {u'„', u'“'}};

// What a program writes before a quote to make a literal of another kind: Objective-C's and C#'s "@",
// Python's bytes, raw and formatted strings, C's wide and UTF-8 ones.
inline constexpr std::u16string_view literalSigils[] = {u"@",  u"b",  u"r", u"u", u"f",
                                                        u"rb", u"br", u"L", u"U", u"u8"};

std::optional<char16_t> bracketCloser(char16_t opener);
bool isBracketCloser(char16_t unit);
std::optional<char16_t> quoteCloser(char16_t opener);
bool isQuote(char16_t unit); // an opener or a closer

// The signs between a key and its value; "==" and "::" are none.
enum class SignKind : std::uint8_t {
    colon,  // ":" and "："
    equals, // "=", "＝" and "=>"
    walrus, // ":="
};
struct Sign {
    std::u16string_view text;
    SignKind kind;
    bool fullwidth = false;
};
inline constexpr Sign signs[] = {{u"=>", SignKind::equals},       {u":=", SignKind::walrus},
                                 {u"=", SignKind::equals},        {u":", SignKind::colon},
                                 {u"＝", SignKind::equals, true}, {u"：", SignKind::colon, true}};
bool isSignUnit(char16_t unit);
// The sign that starts at `at`, when one does.
std::optional<Sign> signAt(std::u16string_view text, std::size_t at);

// How far a value after a sign reaches: one run, as a key inside running text governs; or the rest
// of its line, up to the bracket the key stands in and the next pair.
enum class Reach : std::uint8_t { run, restOfLine };
struct ReachRule {
    std::uint8_t signs;    // bits of SignKind; 0: any
    bool blankAfter;       // a blank follows the sign (a fullwidth colon needs none)
    std::uint8_t keyKinds; // bits of SecretWords::Kind; 0: any
    bool keyBeginsLine;    // the key begins its line (SecretScan::beginsLine)
};
constexpr std::uint8_t bit(SignKind kind) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind));
}
constexpr std::uint8_t bit(SecretWords::Kind kind) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind));
}
// The rest of the line goes after a key's ": ", after the " = " of what a person types where the key
// begins its line (a configuration file's "password = two words"), and after any sign of a
// passphrase's key; every other value is one run.
inline constexpr ReachRule restOfLine[] = {
    {bit(SignKind::colon), true, 0, false},
    {bit(SignKind::equals), true,
     bit(SecretWords::Kind::signIn) | bit(SecretWords::Kind::phrase) | bit(SecretWords::Kind::everyday),
     true},
    {0, false, bit(SecretWords::Kind::phrase), false},
};
// `keyBeginsLine` is asked only where a rule needs it.
template <class BeginsLine>
Reach reach(const Sign& sign, bool blankAfter, SecretWords::Kind key, BeginsLine&& keyBeginsLine) {
    for (const ReachRule& rule : restOfLine) {
        if ((rule.signs == 0 || (rule.signs & bit(sign.kind)) != 0) &&
            (!rule.blankAfter || blankAfter || sign.fullwidth) &&
            (rule.keyKinds == 0 || (rule.keyKinds & bit(key)) != 0) &&
            (!rule.keyBeginsLine || keyBeginsLine())) {
            return Reach::restOfLine;
        }
    }
    return Reach::run;
}

// A bare value ends before one of these when the next pair's key follows it ("&page=2", ", id: 3").
inline constexpr std::u16string_view pairSeparators = u"&,;|，；";
// The signs that end a sentence after a bare value, which are the sentence's.
inline constexpr std::u16string_view runEnds = u".,;:";
inline constexpr std::u16string_view lineEnds = u" \t.,;:";

// The HTTP authentication schemes whose credential follows a blank; in running text only a credential
// that looks made goes, or one as long as a bearer token is.
enum class Credential : std::uint8_t { token68, parameters };
struct Scheme {
    std::u16string_view word;
    Credential credential;
    std::size_t alwaysFrom; // a credential this long goes whatever it looks like; 0: never
};
inline constexpr Scheme schemes[] = {{u"bearer", Credential::token68, 20},
                                     {u"basic", Credential::token68, 0},
                                     {u"token", Credential::token68, 0},
                                     {u"digest", Credential::parameters, 0}};
const Scheme* schemeNamed(std::u16string_view word);

// Headers that carry credentials: all after an Authorization header's name goes (any words before it:
// "Proxy-Authorization"), and every value of a cookie header.
enum class HeaderValue : std::uint8_t { whole, eachCookie };
struct Header {
    std::u16string_view name;
    bool wordsBefore;           // "X-Upstream-Authorization"
    std::u16string_view prefix; // may stand right before the name
    std::u16string_view suffix; // may stand right after it
    HeaderValue value;
};
inline constexpr Header headers[] = {{u"authorization", true, u"", u"", HeaderValue::whole},
                                     {u"cookie", false, u"set-", u"2", HeaderValue::eachCookie}};
// The flags of a Set-Cookie header, which are no values.
inline constexpr std::u16string_view cookieFlags[] = {u"httponly", u"secure", u"partitioned"};

// A command's options: "--password x" and "-token x" after a blank when the option's name is a secret's
// key; a password glued to its option, as database clients take it ("-phunter2"); and a user's
// credentials as "user:password" after the options that take them (curl's "-u", "--user").
enum class OptionValue : std::uint8_t { glued, afterUser };
struct Option {
    std::u16string_view name;
    OptionValue value;
};
inline constexpr Option options[] = {{u"-p", OptionValue::glued},
                                     {u"-u", OptionValue::afterUser},
                                     {u"--user", OptionValue::afterUser},
                                     {u"-U", OptionValue::afterUser},
                                     {u"--proxy-user", OptionValue::afterUser}};
const Option* optionNamed(std::u16string_view name);

// A YAML block after a key's ":": its indicator, a chomping sign and an indentation digit, after the
// node's tag or anchor where it has them (Ansible's "!vault |"); the value is the lines below indented
// deeper than the key's.
inline constexpr std::u16string_view blockIndicators = u"|>";
inline constexpr std::u16string_view blockModifiers = u"+-123456789";
inline constexpr std::u16string_view nodeProperties = u"!&";
// Whether `rest`, what follows a sign on its line, is a block's indicator alone (a comment may follow).
bool isBlockIndicator(std::u16string_view rest);

// The marks of a private key's block, PGP's among them.
inline constexpr std::u16string_view privateKeyBegin = u"-----BEGIN ";
inline constexpr std::u16string_view privateKeyEnd = u"-----END ";
inline constexpr std::u16string_view privateKeyWords[] = {u"PRIVATE KEY-----", u"PRIVATE KEY BLOCK-----"};

// A line of PostgreSQL's password file and the like: "host:port:database:user:password", the port
// digits or "*".
inline constexpr std::size_t credentialLineFields = 5;

// How far a look at what follows a sign reaches: a key is shorter.
inline constexpr std::size_t lookAhead = 128;
// How much of a text's last line the next text read may look back at: an address is shorter.
inline constexpr std::size_t lastLineKept = 256;

} // namespace SecretForms
} // namespace marlet
