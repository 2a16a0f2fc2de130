// Where a value ends, by the form it stands in (SecretForms): a quoted string, a bracket, a bare run.
#include "diagnostics/SecretReferences.hpp"
#include "diagnostics/SecretScan.hpp"
#include "diagnostics/SecretShapes.hpp"
#include "diagnostics/SecretUnits.hpp"
#include "diagnostics/SecretValues.hpp"
#include "platform/foundation/Regex.hpp"

#include <algorithm>

namespace marlet {
namespace SecretScanEnds {
namespace {

using namespace SecretUnits;

// Digest's credential: its parameters, each quoted or bare, after commas.
const platform::Regex& digestParameters() {
    static const platform::Regex pattern = *platform::Regex::compile(
        R"re(\A[\p{L}\p{N}_-]+=(?:"(?:[^"\\]|\\.)*"?|[^\s,"]*)(?:[ \t]*,[ \t]*[\p{L}\p{N}_-]+=(?:"(?:[^"\\]|\\.)*"?|[^\s,"]*))*)re",
        platform::RegexOptions::caseInsensitive);
    return pattern;
}

// A credential after a scheme word in running text is one when it is written as HTTP writes one
// (letters, digits, "-._~+/" and "=" only at its end) and looks made, not written: a digit, a sign of a
// token or a capital inside it, and a letter or a digit at all. "Bearer sk-abc123" is one; "Basic
// setup", "bearer expires_in=3600" and "token = {…}" are none.
bool isCredential(std::u16string_view run) {
    const std::size_t padding = run.find_last_not_of(u'=') + 1;
    const bool written =
        std::ranges::all_of(run.substr(0, padding), [](char16_t unit) { return is(unit, token68); });
    const bool made =
        std::ranges::any_of(run,
                            [](char16_t unit) {
                                return isDigit(unit) || std::u16string_view(u"._~+/=-").find(unit) !=
                                                            std::u16string_view::npos;
                            }) ||
        std::ranges::any_of(run.substr(std::min<std::size_t>(1, run.size())),
                            [](char16_t unit) { return is(unit, upper); });
    const bool holdsCharacters = std::ranges::any_of(run, [](char16_t unit) { return is(unit, ascii); });
    return written && made && holdsCharacters;
}

bool isToken68(std::u16string_view run) {
    return std::ranges::all_of(run, [](char16_t unit) { return is(unit, token68); });
}

// The closing quotation marks a bare run ends at: the curly ones and the guillemets.
bool isClosingMark(char16_t unit) {
    return unit != u'"' && unit != u'\'' && unit != u'`' && SecretForms::isQuote(unit);
}

} // namespace

} // namespace SecretScanEnds

std::size_t SecretScan::afterBlanks(std::size_t at) const {
    while (at < text_.size() && SecretUnits::isBlank(text_[at])) {
        ++at;
    }
    return at;
}

std::size_t SecretScan::afterSpace(std::size_t at) const {
    while (at < text_.size() && SecretUnits::isSpace(text_[at])) {
        ++at;
    }
    return at;
}

// The value that stands at `at`, the first of its line, for a key on a line before: the line's one
// run, with a comment or the closers of its structure after it. None where the line holds more: an
// entry of its own ("user: anna", a log line's time) or a program's next statement after a label
// ("case X:" over "if (…)").
std::optional<SecretScan::Value> SecretScan::firstLineValue(std::size_t at) {
    auto value = valueAt(at, Reach::run);
    if (!value) {
        return value;
    }
    const std::size_t lineEnd = tokens_.lineEnd(at);
    std::u16string_view rest = text_.substr(value->end, lineEnd - std::min(lineEnd, value->end));
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(u" \t")));
    const bool alone =
        rest.starts_with(u'#') || rest.starts_with(u"//") || std::ranges::all_of(rest, [](char16_t unit) {
            return SecretUnits::isBlank(unit) || SecretForms::isBracketCloser(unit) ||
                   SecretForms::isQuote(unit) || unit == u',' || unit == u';';
        });
    return alone ? value : std::nullopt;
}

// A value that starts at `at`: quoted (a sigil before the quote too), a bracket or an object, bare (with
// the credential after a scheme word and a code in groups), or as far as `reach` takes it.
std::optional<SecretScan::Value> SecretScan::valueAt(std::size_t at, Reach reach,
                                                     std::optional<char16_t> closer,
                                                     std::optional<std::size_t> keyStart) {
    if (SecretReferences::startsWithPlaceholder(text_.substr(at, SecretForms::lookAhead))) {
        return std::nullopt;
    }
    if (const std::size_t quote = literalQuote(at); quote != std::u16string_view::npos) {
        return quotedAt(quote, keyStart.value_or(quote));
    }
    // An escaped quotation mark: the value is read where the escapes are taken back.
    if (text_[at] == u'\\') {
        return std::nullopt;
    }
    if (SecretForms::bracketCloser(text_[at])) {
        if (auto bracketed = bracketedAt(at)) {
            return bracketed;
        }
    }
    const std::size_t bare = valueEnd(at, Reach::run, {}, keyStart);
    const std::u16string_view word = text_.substr(at, bare - at);
    if (SecretForms::schemeNamed(word)) {
        if (const auto credential = credentialAfter(word, bare, false)) {
            return Value{{at, credential->end() - at}, credential->end(), false, true};
        }
    }
    std::size_t end = bare;
    if (const auto group = SecretShapes::codeGroupEnd(text_, at)) {
        end = std::max(end, *group);
    }
    if (reach == Reach::restOfLine) {
        const std::size_t rest = valueEnd(at, reach, closer, keyStart);
        // A made run a clause follows of words that hold nothing made is the value alone: "4821,
        // valid for 10 minutes".
        const bool clause = end < rest && (text_[end] == u',' || text_[end] == u';' ||
                                           (text_[end] == u'.' && end + 1 < rest && text_[end + 1] == u' '));
        const bool cut =
            clause && SecretValues::looksMade(text_.substr(at, end - at)) &&
            !SecretValues::holdsSecret(text_.substr(end + 1, rest - end - 1), SecretWords::Kind::made);
        end = cut ? end : std::max(end, rest);
    }
    return Value{{at, end - at}, end};
}

// Where the quote of a literal stands at `at`: the quote itself, or after a sigil ("@"…"", b'…').
std::size_t SecretScan::literalQuote(std::size_t at) const {
    if (SecretForms::quoteCloser(text_[at])) {
        return at;
    }
    for (const std::u16string_view sigil : SecretForms::literalSigils) {
        const std::size_t quote = at + sigil.size();
        if (quote < text_.size() && text_.substr(at, sigil.size()) == sigil &&
            (text_[quote] == u'"' || text_[quote] == u'\'')) {
            return quote;
        }
    }
    return std::u16string_view::npos;
}

// A quoted string to its own closing quote, or the line's end. A quote that closes one opened before
// the key ends the key's string (`input("Password: ")`), and there is no value.
std::optional<SecretScan::Value> SecretScan::quotedAt(std::size_t quote, std::size_t keyStart) const {
    std::size_t end = quote + 1;
    const auto partner = tokens_.quotePartner(quote);
    if (partner && *partner < keyStart) {
        return std::nullopt;
    }
    if (partner && *partner > quote) {
        end = *partner;
    } else {
        const char16_t closer = *SecretForms::quoteCloser(text_[quote]);
        while (end < text_.size() && text_[end] != closer && !SecretUnits::isLineBreak(text_[end])) {
            end += text_[end] == u'\\' ? 2 : 1;
        }
        end = std::min(end, text_.size());
    }
    const bool closed = end < text_.size() && text_[end] == *SecretForms::quoteCloser(text_[quote]);
    // A letter or a digit after the closing quote joins the string to the run it begins, as a shell
    // joins them into one word: the value is the whole ("'k9'Lm"). A run that holds the quote again
    // is the rest of a string whose escapes were taken back.
    if (closed && end + 1 < text_.size() && SecretUnits::isLetterOrDigit(text_[end + 1])) {
        const std::size_t run = valueEnd(end + 1, Reach::run);
        if (text_.substr(end + 1, run - end - 1).find(text_[end]) == std::u16string_view::npos) {
            return Value{{quote, run - quote}, run, false, false, true};
        }
    }
    return Value{{quote + 1, end - quote - 1}, end + (closed ? 1 : 0), false, false, true};
}

// A bracket to the closer of its kind at its depth, when that closer ends the token and, on a line
// after, when the bracket opens a structure: its line ends after it, or holds a quote or a sign
// ("{\n", "{\"user\": \"anna\",\n"). An opener that stands alone and closes nowhere here begins an
// object that goes on past the text. Else the bracket is a part of a bare run ("[x9(q2\tsaved").
std::optional<SecretScan::Value> SecretScan::bracketedAt(std::size_t at) {
    if (const auto close = tokens_.closerOf(at)) {
        const std::size_t lineEnd = tokens_.lineEnd(at);
        const std::u16string_view rest = text_.substr(at + 1, lineEnd - at - 1);
        const bool structure = SecretUnits::withoutTrailingBlanks(rest) == 0 ||
                               rest.find_first_of(u"\"':=") != std::u16string_view::npos;
        if (!endsToken(*close + 1) || (*close > lineEnd && !structure)) {
            return std::nullopt;
        }
        return Value{{at, *close + 1 - at}, *close + 1, true};
    }
    const bool alone = at + 1 == text_.size() || SecretUnits::isSpace(text_[at + 1]) ||
                       SecretForms::isQuote(text_[at + 1]) || SecretForms::bracketCloser(text_[at + 1]);
    if (!alone) {
        return std::nullopt;
    }
    Open::Object object{*SecretForms::bracketCloser(text_[at]), 0};
    for (const std::size_t opener : tokens_.unclosedOpeners()) {
        object.depth += opener >= at && text_[opener] == text_[at] ? 1 : 0;
    }
    openObject_ = object;
    return Value{{at, text_.size() - at}, text_.size(), true};
}

// Whether a token ends at `at`: the text's or the line's end, a blank, a closer, a quote, a separator, or
// the sign that ends a sentence.
bool SecretScan::endsToken(std::size_t at) const {
    if (at >= text_.size()) {
        return true;
    }
    const char16_t unit = text_[at];
    if (SecretUnits::isSpace(unit) || SecretForms::isBracketCloser(unit) || SecretForms::isQuote(unit) ||
        SecretForms::pairSeparators.find(unit) != std::u16string_view::npos) {
        return true;
    }
    return (unit == u'.' || unit == u':') && (at + 1 == text_.size() || SecretUnits::isSpace(text_[at + 1]));
}

// The end of a bare value from `at` as far as `reach` takes it. A run ends at white space, a closing
// quotation mark, the closer or the quote of a bracket or a string that opened before the value, and
// the separator of the next pair ("&page=2"), without the signs that end a sentence after it; the rest
// of a line ends at the line's end, the bracket's close or the next pair (", Session ID: "), without
// blanks and the signs that end a sentence.
std::size_t SecretScan::valueEnd(std::size_t at, Reach reach, std::optional<char16_t> closer,
                                 std::optional<std::size_t> keyStart) const {
    const bool line = reach == Reach::restOfLine;
    // The closing quote of a string the value stands in, unless the string is the key's own.
    std::size_t enclosing = std::u16string_view::npos;
    if (const auto close = tokens_.quoteClosingAround(at)) {
        const auto opener = tokens_.quotePartner(*close);
        if (!keyStart || !opener || *opener < *keyStart) {
            enclosing = *close;
        }
    }
    std::size_t end = at;
    while (end < text_.size()) {
        const char16_t unit = text_[end];
        if (end == enclosing) {
            break;
        }
        if (line ? SecretUnits::isLineBreak(unit) || unit == closer
                 : SecretUnits::isSpace(unit) || SecretScanEnds::isClosingMark(unit)) {
            break;
        }
        // The closer of a bracket the value stands in, opened on its line: a bracket from a line
        // before is not the value's, as a text read line by line cannot know it.
        if (SecretForms::isBracketCloser(unit)) {
            if (const auto opener = tokens_.openerOf(end);
                opener && *opener < at && *opener >= tokens_.lineStart(at)) {
                break;
            }
        }
        // A bracket the run opens holds what stands in it to its closer on the line, blanks too:
        // "$(cat /run/secrets/x)", "fn(a, b)".
        if (!line && end > at && SecretForms::bracketCloser(unit)) {
            if (const auto close = tokens_.closerOf(end); close && *close < tokens_.lineEnd(end)) {
                end = *close + 1;
                continue;
            }
        }
        const bool pairSeparator = SecretForms::pairSeparators.find(unit) != std::u16string_view::npos;
        if (pairSeparator && SecretShapes::pairFollows(ahead(end + 1), line ? 4 : 1)) {
            break;
        }
        // Running text of pairs: the next key and its sign a blank away ("tokens: 12 token_type=").
        if (line && SecretUnits::isBlank(unit) && SecretShapes::pairFollows(ahead(end + 1), 1)) {
            break;
        }
        ++end;
    }
    const std::u16string_view signs = line ? SecretForms::lineEnds : SecretForms::runEnds;
    const std::u16string_view run = text_.substr(at, end - at);
    // Closers alone are the text's, whatever opened them: "pwd=)".
    if (std::ranges::all_of(run, [&](char16_t unit) {
            return SecretForms::isBracketCloser(unit) || signs.find(unit) != std::u16string_view::npos;
        })) {
        return at;
    }
    const std::size_t kept = run.find_last_not_of(signs);
    return kept == std::u16string_view::npos ? at : at + kept + 1;
}

// The credential a blank after a scheme word that ends at `at`; in running text only one that looks
// made, or one as long as the scheme's always goes.
std::optional<platform::Utf16Range> SecretScan::credentialAfter(std::u16string_view scheme, std::size_t at,
                                                                bool inText) const {
    const std::size_t from = afterBlanks(at);
    if (from == at || from == text_.size() || SecretUnits::isLineBreak(text_[from])) {
        return std::nullopt;
    }
    const SecretForms::Scheme* named = SecretForms::schemeNamed(scheme);
    if (named->credential == SecretForms::Credential::parameters) {
        const std::size_t end = tokens_.lineEnd(from);
        if (const auto parameters =
                SecretScanEnds::digestParameters().firstMatch(text_.substr(from, end - from))) {
            return platform::Utf16Range{from, parameters->range().length};
        }
    }
    const std::size_t end = valueEnd(from, Reach::run);
    const std::u16string_view run = text_.substr(from, end - from);
    const bool always =
        named->alwaysFrom > 0 && run.size() >= named->alwaysFrom && SecretScanEnds::isToken68(run);
    if (end == from || (inText && !SecretScanEnds::isCredential(run) && !always)) {
        return std::nullopt;
    }
    return platform::Utf16Range{from, end - from};
}

} // namespace marlet
