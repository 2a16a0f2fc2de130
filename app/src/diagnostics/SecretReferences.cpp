#include "diagnostics/SecretReferences.hpp"

#include "diagnostics/SecretForms.hpp"
#include "diagnostics/SecretUnits.hpp"
#include "diagnostics/SecretWords.hpp"

#include <algorithm>
#include <string>

namespace marlet::SecretReferences {
namespace {

using namespace SecretUnits;

constexpr std::size_t none = std::u16string_view::npos;

// The words for no value, and those that only say whether a secret is there.
constexpr std::u16string_view nothingWords[] = {
    u"yes",  u"no",   u"true",   u"false",   u"on",      u"off", u"enabled",   u"disabled",
    u"none", u"null", u"absent", u"present", u"missing", u"nil", u"undefined", u"nullptr"};

char16_t asciiLower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool equalsIgnoringCase(std::u16string_view text, std::u16string_view lowercase) {
    return text.size() == lowercase.size() &&
           std::ranges::equal(text, lowercase, [](char16_t a, char16_t b) { return asciiLower(a) == b; });
}

bool isNameStart(char16_t unit) {
    return isLetter(unit) || unit == u'_';
}

bool isNameUnit(char16_t unit) {
    return isLetterOrDigit(unit) || unit == u'_';
}

std::size_t nameEnd(std::u16string_view text, std::size_t at) {
    if (at >= text.size() || !isNameStart(text[at])) {
        return at;
    }
    while (at < text.size() && isNameUnit(text[at])) {
        ++at;
    }
    return at;
}

bool holdsDigit(std::u16string_view text) {
    return std::ranges::any_of(text, [](char16_t unit) { return isDigit(unit); });
}

// After the bracket that opens at `at`, brackets of its kind counted and quotes skipped; `none` when
// the value ends before it closes.
std::size_t bracketEnd(std::u16string_view text, std::size_t at) {
    const char16_t opener = text[at];
    const char16_t closer = *SecretForms::bracketCloser(opener);
    std::size_t depth = 0;
    for (std::size_t end = at; end < text.size(); ++end) {
        const char16_t unit = text[end];
        if (unit == u'"' || unit == u'\'' || unit == u'`') {
            const std::size_t close = text.find(unit, end + 1);
            if (close == none) {
                return none;
            }
            end = close;
        } else if (unit == opener) {
            ++depth;
        } else if (unit == closer && --depth == 0) {
            return end + 1;
        }
    }
    return none;
}

// A name whose words a program wrote apart: "userPassword", "API_KEY", "db-password".
bool hasWordsApart(std::u16string_view name) {
    for (std::size_t at = 1; at < name.size(); ++at) {
        if ((name[at] == u'_' || name[at] == u'-') && at + 1 < name.size() && isLetter(name[at - 1]) &&
            isLetter(name[at + 1])) {
            return true;
        }
        if (is(name[at - 1], lower) && is(name[at], upper)) {
            return true;
        }
    }
    return false;
}

struct Expression {
    std::size_t end;
    bool chained = false; // a member, a call, an index or a sigil
    bool digits = false;  // a name in it holds a digit
    bool called = false;  // a call or an index: code whatever its names
};

std::size_t memberSeparator(std::u16string_view text, std::size_t at) {
    for (const std::u16string_view separator : {u"?.", u"::", u"->", u"."}) {
        if (text.substr(at).starts_with(separator)) {
            return separator.size();
        }
    }
    return 0;
}

// A reference from `at`: a variable or a name, and the members, calls and indexes after it. A call may
// go on past the text only where `goesOn`.
std::optional<Expression> expressionAt(std::u16string_view text, std::size_t at, bool goesOn) {
    // C's pointer and address before a name: "*key", "&token".
    while (at + 1 < text.size() && (text[at] == u'*' || text[at] == u'&') &&
           (text[at + 1] == text[at] || isNameStart(text[at + 1]))) {
        ++at;
    }
    Expression expression{at};
    if (at < text.size() && (text[at] == u'$' || text[at] == u'@')) {
        const std::size_t end = nameEnd(text, at + 1);
        if (end == at + 1) {
            return std::nullopt;
        }
        expression = {end, true, holdsDigit(text.substr(at + 1, end - at - 1))};
    } else {
        const std::size_t end = nameEnd(text, at);
        if (end == at) {
            return std::nullopt;
        }
        expression = {end, false, holdsDigit(text.substr(at, end - at))};
    }
    const std::size_t nameStart = at;
    while (expression.end < text.size()) {
        std::size_t at = expression.end;
        // C's call with blanks before its arguments, after a name a program wrote: "ECDSA_do_sign (ctx".
        if (isBlank(text[at]) &&
            (expression.chained || hasWordsApart(text.substr(nameStart, at - nameStart)))) {
            std::size_t next = at;
            while (next < text.size() && isBlank(text[next])) {
                ++next;
            }
            if (next < text.size() && text[next] == u'(') {
                at = next;
            }
        }
        const char16_t unit = text[at];
        if (const std::size_t separator = memberSeparator(text, at)) {
            const std::size_t end = nameEnd(text, at + separator);
            const std::size_t name = at + separator;
            if (end == name && !(name < text.size() && text[name] == u'$')) {
                return std::nullopt;
            }
            const std::size_t memberEnd = end == name ? nameEnd(text, name + 1) : end;
            expression.digits = expression.digits || holdsDigit(text.substr(name, memberEnd - name));
            expression.end = memberEnd;
            expression.chained = true;
        } else if (unit == u'(' || unit == u'[') {
            const std::size_t end = bracketEnd(text, at);
            // A call whose arguments go on past its line: "fs.readFileSync('foo',".
            if (end == none && !goesOn) {
                return std::nullopt;
            }
            expression.end = end == none ? text.size() : end;
            expression.chained = expression.called = true;
        } else if ((unit == u'!' || unit == u'?') && at + 1 == text.size()) {
            expression.end = at + 1; // an unwrap: "env::var(\"X\")?"
        } else {
            break;
        }
    }
    return expression;
}

// Whether a name is the key's own, in whatever convention: "api_key" for "apiKey".
bool sameName(std::u16string_view name, std::u16string_view key) {
    std::u16string a;
    std::u16string b;
    for (const char16_t unit : name) {
        if (isLetterOrDigit(unit)) {
            a += asciiLower(unit);
        }
    }
    for (const char16_t unit : key) {
        if (isLetterOrDigit(unit)) {
            b += asciiLower(unit);
        }
    }
    return !a.empty() && a == b;
}

// A name as a program writes one and a person seldom types: words an underscore joins ("true_bit_depth",
// "ALL_HOSTS"), or a small letter's word and a capital's ("allHosts").
bool isProgramsName(std::u16string_view name) {
    for (std::size_t at = 1; at + 1 < name.size(); ++at) {
        if (name[at] == u'_' && isLetter(name[at - 1]) && isLetter(name[at + 1])) {
            return true;
        }
    }
    return !name.empty() && is(name.front(), lower) && hasWordsApart(name);
}

bool readsAsKey(std::u16string_view name, std::u16string_view key) {
    if (holdsDigit(name)) {
        return false;
    }
    return sameName(name, key) || isProgramsName(name) ||
           (hasWordsApart(name) && SecretWords::ofKey(name).secret);
}

// A value without the closers it ends with that close nothing opened in it: a list of arguments ends
// after a parameter ("*key)").
std::u16string_view withoutOthersClosers(std::u16string_view value) {
    while (!value.empty() && SecretForms::isBracketCloser(value.back())) {
        const char16_t closer = value.back();
        const auto opener = std::ranges::find_if(SecretForms::brackets, [&](const SecretForms::Pair& pair) {
                                return pair.closer == closer;
                            })->opener;
        if (std::ranges::count(value, opener) >= std::ranges::count(value, closer)) {
            break;
        }
        value.remove_suffix(1);
    }
    return value;
}

// A shell's positional parameter: "$1", "$@".
bool isPositional(std::u16string_view value) {
    return value.size() == 2 && value.front() == u'$' &&
           (isAsciiDigit(value[1]) || value[1] == u'@' || value[1] == u'*');
}

} // namespace

bool isReference(std::u16string_view value, std::u16string_view key, bool argumentsGoOn) {
    value = withoutOthersClosers(value);
    if (value.empty()) {
        return false;
    }
    if (saysNothing(value) || isTemplate(value)) {
        return true;
    }
    // References a fallback joins are one: "props.apiKey ?? defaults.apiKey", "a.token || b.token".
    for (const std::u16string_view fallback : {u" ?? ", u" || ", u" ?: ", u" or "}) {
        if (const std::size_t at = value.find(fallback); at != none) {
            return isReference(value.substr(0, at), key, false) &&
                   isReference(value.substr(at + fallback.size()), key, argumentsGoOn);
        }
    }
    const auto expression = expressionAt(value, 0, argumentsGoOn);
    if (!expression || expression->end != value.size()) {
        return false;
    }
    if (value.front() == u'*' || value.front() == u'&') {
        return !expression->digits;
    }
    if (!expression->chained) {
        return readsAsKey(value, key);
    }
    return expression->called || !expression->digits;
}

namespace {

// The length of C's conversion at the start of `text`, or 0: "%d", "%lu", "%.2f", "%-8s", "%@".
std::size_t printfLength(std::u16string_view text) {
    std::size_t at = 1;
    while (at < text.size() && std::u16string_view(u"-+ #0").find(text[at]) != none) {
        ++at;
    }
    while (at < text.size() && isAsciiDigit(text[at])) {
        ++at;
    }
    if (at + 1 < text.size() && text[at] == u'.' && isAsciiDigit(text[at + 1])) {
        for (++at; at < text.size() && isAsciiDigit(text[at]); ++at) {
        }
    }
    for (const std::u16string_view length : {u"hh", u"ll", u"h", u"l", u"z", u"j", u"t", u"L"}) {
        if (text.substr(at).starts_with(length)) {
            at += length.size();
            break;
        }
    }
    const bool converts =
        at < text.size() && std::u16string_view(u"diouxXeEfFgGaAcsp@").find(text[at]) != none;
    // A conversion ends its word: "%done" is a word.
    return converts && (at + 1 == text.size() || !isLetterOrDigit(text[at + 1])) ? at + 1 : 0;
}

// The length of a template's reference at `at`, or 0: "${x}", "$(cmd)", "$NAME", "$1", "%(x)s",
// "%NAME%", "{{ x }}", "<%= x %>", "#{x}".
std::size_t templateLength(std::u16string_view value, std::size_t at) {
    const std::u16string_view rest = value.substr(at);
    if (rest.size() < 2) {
        return 0;
    }
    const auto closedAt = [&](std::u16string_view close) {
        const std::size_t found = rest.find(close, 2);
        return found == none ? 0 : found + close.size();
    };
    if (rest.front() == u'$') {
        if (rest[1] == u'{' || rest[1] == u'(') {
            const std::size_t end = bracketEnd(rest, 1);
            return end == none ? 0 : end;
        }
        if (isPositional(rest.substr(0, 2))) {
            return 2;
        }
        const std::size_t end = nameEnd(rest, 1);
        return end > 1 && !holdsDigit(rest.substr(1, end - 1)) ? end : 0;
    }
    if (rest.front() == u'%') {
        if (const std::size_t conversion = printfLength(rest)) {
            return conversion;
        }
        if (rest[1] == u'(') {
            const std::size_t end = nameEnd(rest, 2);
            return end > 2 && end + 1 < rest.size() && rest[end] == u')' && isLetter(rest[end + 1]) ? end + 2
                                                                                                    : 0;
        }
        const std::size_t end = nameEnd(rest, 1);
        return end > 1 && end < rest.size() && rest[end] == u'%' ? end + 1 : 0;
    }
    if (rest.starts_with(u"{{")) {
        return closedAt(u"}}");
    }
    if (rest.starts_with(u"<%")) {
        return closedAt(u"%>");
    }
    if (rest.starts_with(u"#{")) {
        const std::size_t end = bracketEnd(rest, 1);
        return end == none ? 0 : end;
    }
    return 0;
}

} // namespace

bool isTemplate(std::u16string_view value) {
    // An HTTP scheme before it ("Bearer ${token}") is the header's own.
    std::size_t at = 0;
    while (at < value.size() && isLetter(value[at])) {
        ++at;
    }
    at = at < value.size() && isBlank(value[at]) && SecretForms::schemeNamed(value.substr(0, at)) ? at : 0;
    while (at < value.size() && isBlank(value[at])) {
        ++at;
    }
    // Templates' references, and the signs between them that join them ("${host}:${port}").
    bool found = false;
    while (at < value.size()) {
        if (const std::size_t length = templateLength(value, at)) {
            at += length;
            found = true;
        } else if (value[at] == u'\\' && at + 1 < value.size() &&
                   std::u16string_view(u"ntr").find(value[at + 1]) != none) {
            at += 2; // C's escapes between conversions: "%s\n"
        } else if (found && value[at] == u'/') {
            // A path under a reference: "$HOME/.xsession", "${DIR}/key.pem".
            while (at < value.size() &&
                   (isLetterOrDigit(value[at]) || std::u16string_view(u"._-/~").find(value[at]) != none)) {
                ++at;
            }
        } else if (std::u16string_view(u":/@-_. ").find(value[at]) != std::u16string_view::npos) {
            ++at;
        } else {
            return false;
        }
    }
    return found;
}

bool isMessage(std::u16string_view value) {
    if (value.size() < 5 || value.front() != u'[' || bracketEnd(value, 0) != value.size()) {
        return false;
    }
    std::size_t at = 1;
    while (at < value.size() && isBlank(value[at])) {
        ++at;
    }
    // The receiver: a message of its own, or a name and its members.
    if (at < value.size() && value[at] == u'[') {
        at = bracketEnd(value, at);
        if (at == none) {
            return false;
        }
    } else {
        const auto receiver = expressionAt(value, at, false);
        if (!receiver || receiver->digits) {
            return false;
        }
        at = receiver->end;
    }
    const std::size_t selector = at;
    while (at < value.size() && isBlank(value[at])) {
        ++at;
    }
    const std::size_t end = nameEnd(value, at);
    return at > selector && end > at && end < value.size() &&
           (value[end] == u':' || value[end] == u']' || isBlank(value[end]));
}

bool isPlaceholder(std::u16string_view value) {
    if (value == u"«…»") {
        return true;
    }
    if (value.size() >= 3 && value.front() == u'<' && value.back() == u'>') {
        return std::ranges::all_of(value.substr(1, value.size() - 2), [](char16_t unit) {
            return (asciiLower(unit) >= u'a' && asciiLower(unit) <= u'z') || unit == u':' || unit == u'-';
        });
    }
    // "[12 chars]", "[12 chars, 3 words]"
    if (value.size() < 8 || value.front() != u'[' || value.back() != u']') {
        return false;
    }
    const std::u16string_view inside = value.substr(1, value.size() - 2);
    std::size_t at = 0;
    const auto number = [&] {
        const std::size_t from = at;
        while (at < inside.size() && isAsciiDigit(inside[at])) {
            ++at;
        }
        return at > from;
    };
    const auto word = [&](std::u16string_view lowercase) {
        const bool found = equalsIgnoringCase(inside.substr(at, lowercase.size()), lowercase);
        at += found ? lowercase.size() : 0;
        return found;
    };
    if (!number() || !word(u" chars")) {
        return false;
    }
    if (at == inside.size()) {
        return true;
    }
    if (!word(u", ") || !number() || !word(u" word")) {
        return false;
    }
    word(u"s");
    return at == inside.size();
}

bool startsWithPlaceholder(std::u16string_view text) {
    std::size_t end = 0;
    if (text.starts_with(u"«…»")) {
        end = 3;
    } else if (text.starts_with(u'<')) {
        const std::size_t close = text.find(u'>');
        if (close == none || close < 2 || !isPlaceholder(text.substr(0, close + 1))) {
            return false;
        }
        end = close + 1;
    } else {
        return false;
    }
    return end == text.size() || !isLetterOrDigit(text[end]);
}

// The choices a bar joins say nothing either: "true|false", "yes|no".
bool saysNothing(std::u16string_view value) {
    if (const std::size_t bar = value.find(u'|'); bar != none && bar > 0 && bar + 1 < value.size()) {
        return saysNothing(value.substr(0, bar)) && saysNothing(value.substr(bar + 1));
    }
    return std::ranges::any_of(nothingWords,
                               [&](std::u16string_view word) { return equalsIgnoringCase(value, word); });
}

bool isMeaningful(std::u16string_view value) {
    return !value.empty() && !isPlaceholder(value) && !saysNothing(value);
}

} // namespace marlet::SecretReferences
