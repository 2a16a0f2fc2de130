// The forms that stand in running text and markup: a key and its value a blank, a tab or a joining
// word apart; a credential after a scheme; headers; a command's options; an XML element; a private
// key's block; the password of a URL and of a credentials line.
#include "diagnostics/PublishedSecrets.hpp"
#include "diagnostics/SecretReferences.hpp"
#include "diagnostics/SecretScan.hpp"
#include "diagnostics/SecretShapes.hpp"
#include "diagnostics/SecretUnits.hpp"
#include "diagnostics/SecretValues.hpp"
#include "diagnostics/SecretVocabulary.hpp"

#include <algorithm>

namespace marlet {
namespace SecretScanWords {
namespace {

using namespace SecretUnits;

char16_t asciiLower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view lowercase) {
    return text.size() >= lowercase.size() &&
           std::ranges::equal(text.substr(text.size() - lowercase.size()), lowercase,
                              [](char16_t a, char16_t b) { return asciiLower(a) == b; });
}

bool equalsIgnoringCase(std::u16string_view text, std::u16string_view lowercase) {
    return text.size() == lowercase.size() && endsWithIgnoringCase(text, lowercase);
}

// A word run a program made, or that holds a digit, a capital after a small letter or a sign of a
// token: only such a run may be a value a blank from its key. A look at its units alone.
bool mayLookMade(std::u16string_view run) {
    std::uint16_t before = 0;
    for (const char16_t unit : run) {
        const std::uint16_t classes = classesOf(unit);
        if ((classes & (digit | madeSign)) != 0 || ((before & lower) != 0 && (classes & upper) != 0)) {
            return true;
        }
        before = classes;
    }
    return false;
}

// The length of a header's name in a word: "authorization" after words and hyphens
// ("Proxy-Authorization"), or a cookie header's.
const SecretForms::Header* headerNamed(std::u16string_view word) {
    for (const SecretForms::Header& header : SecretForms::headers) {
        std::u16string_view name = word;
        if (header.wordsBefore && endsWithIgnoringCase(name, header.name)) {
            const std::u16string_view rest = name.substr(0, name.size() - header.name.size());
            const bool words =
                rest.empty() || (rest.ends_with(u'-') && rest.find(u'.') == std::u16string_view::npos &&
                                 rest.find(u"--") == std::u16string_view::npos && rest.front() != u'-');
            if (words) {
                return &header;
            }
            continue;
        }
        if (!header.prefix.empty() && name.size() > header.prefix.size() &&
            equalsIgnoringCase(name.substr(0, header.prefix.size()), header.prefix)) {
            name.remove_prefix(header.prefix.size());
        }
        if (!header.suffix.empty() && name.ends_with(header.suffix)) {
            name.remove_suffix(header.suffix.size());
        }
        if (equalsIgnoringCase(name, header.name)) {
            return &header;
        }
    }
    return nullptr;
}

bool isDigits(std::u16string_view text) {
    return !text.empty() && std::ranges::all_of(text, isDigit);
}

// Whether a value may stand at `at` a blank after a key, by a look at its units alone: a quote, a
// bracket, a digit or a made run there, or a short word that may join a key to such a value after
// it (or to the next text's), as SecretScan::spacedValueAt and valueAfterCopula read them.
bool mayBeSpacedValue(std::u16string_view text, std::size_t at) {
    const auto startsValue = [&](std::size_t from) {
        if (from >= text.size()) {
            return true;
        }
        const char16_t first = text[from];
        if (SecretForms::isQuote(first) || SecretForms::bracketCloser(first) || isDigit(first)) {
            return true;
        }
        std::size_t end = from;
        while (end < text.size() && !isSpace(text[end])) {
            ++end;
        }
        return mayLookMade(text.substr(from, end - from));
    };
    if (startsValue(at)) {
        return true;
    }
    std::size_t end = at;
    while (end < text.size() && isLetter(text[end])) {
        ++end;
    }
    end += end == at && (text[at] == u'—' || text[at] == u'–') ? 1 : 0;
    if (end == at || end - at > 8 || (end < text.size() && !isSpace(text[end]))) {
        return false;
    }
    while (end < text.size() && isSpace(text[end])) {
        ++end;
    }
    return startsValue(end);
}

// The field ends of a line of five fields a colon apart ("host:port:database:user:password"), a
// backslash escaping one.
std::vector<std::size_t> colonFields(std::u16string_view line) {
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < line.size() && ends.size() <= SecretForms::credentialLineFields; ++at) {
        if (line[at] == u'\\') {
            ++at;
        } else if (line[at] == u':') {
            ends.push_back(at);
        } else if (isSpace(line[at])) {
            return {};
        }
    }
    ends.push_back(line.size());
    return ends;
}

} // namespace
} // namespace SecretScanWords

// A secret's key in running text and its value, which goes alone: after a tab, or after a blank when
// the value looks made, is quoted or stands in brackets ("password\thunter2", "pin 4821", "token
// (sk-abc123)"), or what a person types to sign in and a made value after a word that joins them ("your
// password is Xk9#mq2", the value on the next line too). A run of digits before the blank is a value
// of its own, never a key.
void SecretScan::spacedAt(const Token& word, const Token& blank) {
    const std::size_t at = blank.begin;
    const std::size_t runBegin = word.begin;
    if (!std::ranges::any_of(text_.substr(runBegin, at - runBegin), SecretUnits::isLetter)) {
        return;
    }
    const std::size_t from = blank.end;
    if (from == text_.size() || SecretForms::isSignUnit(text_[from]) ||
        SecretUnits::isLineBreak(text_[from])) {
        return;
    }
    const bool tab = text_.substr(at, from - at).find(u'\t') != std::u16string_view::npos;
    if (!tab && !SecretScanWords::mayBeSpacedValue(text_, from)) {
        return;
    }
    auto value = spacedValueAt(from, tab);
    const bool joined = !value && !tab && (value = valueAfterCopula(from));
    if (!value || SecretShapes::keyAndEquals(ahead(from))) {
        return;
    }
    if (runBegin > 0 && SecretForms::isSignUnit(text_[runBegin - 1])) {
        return; // the run is itself a value
    }
    // A word that joins a key and its value stands where a sign would.
    const auto key = secretKeyBefore(at, joined ? SecretWords::After::sign : SecretWords::After::blank);
    if (!key || (joined && key->meaning.kind == SecretWords::Kind::made)) {
        return;
    }
    if (value->range.length == 0) {
        endsWithCopula_ = Open::Key{key->meaning, std::u16string(key->name)};
        return;
    }
    const std::u16string_view text = slice(value->range);
    // After a tab a value is a table's cell, which goes when it looks made as a program's value does: a
    // word, a name and a measure are the table's ("password\trequisite", "auth\tsufficient",
    // "kpasswd\t464/tcp").
    const bool unmade =
        tab && !value->quoted && !value->structure &&
        (!SecretValues::looksMade(text) || !SecretValues::holdsSecret(text, SecretWords::Kind::made));
    if (unmade || (value->structure && !structureHoldsSecret(*value)) ||
        (key->meaning.many && SecretValues::isCount(text)) ||
        isAddressCode(value->range, key->range.location) || isReference(*value, *key)) {
        return;
    }
    // Running text keeps its words: only the value goes.
    add(value->range, value->range);
}

std::optional<SecretScan::Value> SecretScan::spacedValueAt(std::size_t from, bool tab) {
    const char16_t first = text_[from];
    if (tab || SecretForms::quoteCloser(first)) {
        auto value = valueAt(from, Reach::run);
        if (value && !SecretReferences::isMeaningful(slice(value->range))) {
            return std::nullopt;
        }
        return value;
    }
    // A bracket that closes on its line and ends the token holds the value; one that does not is a
    // part of a bare run.
    if (const auto close = SecretForms::bracketCloser(first) ? tokens_.closerOf(from) : std::nullopt;
        close && *close < tokens_.lineEnd(from) && endsToken(*close + 1)) {
        const std::u16string_view inner = text_.substr(from + 1, *close - from - 1);
        // A program's arguments are no value: "dsa_signature_init (&s)".
        if (!SecretValues::looksMade(inner) || SecretReferences::isReference(inner, u"", false)) {
            return std::nullopt;
        }
        return Value{{from, *close + 1 - from}, *close + 1, true};
    }
    if (const auto group = SecretShapes::codeGroupEnd(text_, from)) {
        return Value{{from, *group - from}, *group};
    }
    const std::size_t end = valueEnd(from, Reach::run);
    const std::u16string_view run = text_.substr(from, end - from);
    if (end == from || !SecretScanWords::mayLookMade(run)) {
        return std::nullopt;
    }
    std::size_t wordEnd = from;
    while (wordEnd < text_.size() && !SecretUnits::isSpace(text_[wordEnd])) {
        ++wordEnd;
    }
    const bool aKey = std::ranges::any_of(text_.substr(end, wordEnd - end), SecretForms::isSignUnit);
    const bool anOption = first == u'-' && from + 1 < text_.size() && SecretUnits::isLetter(text_[from + 1]);
    // Letters alone that a case change joins are a name written together: "dsigCtx", "iPhone".
    const bool aName = std::ranges::all_of(run, SecretUnits::isLetter);
    if (aKey || anOption || aName || !SecretValues::looksMade(run) || !SecretReferences::isMeaningful(run) ||
        SecretReferences::startsWithPlaceholder(ahead(from))) {
        return std::nullopt;
    }
    return Value{{from, end - from}, end};
}

// A made value after a word that joins it to its key ("is", "lautet"), or a dash that does ("пароль —
// hunter2"); the value may stand on the next line. An empty value where the text ends after the word:
// the next text's first run may be it.
std::optional<SecretScan::Value> SecretScan::valueAfterCopula(std::size_t from) {
    std::size_t end = from;
    while (end < text_.size() && SecretUnits::isLetter(text_[end])) {
        ++end;
    }
    const bool dash = end == from && (text_[from] == u'—' || text_[from] == u'–');
    end += dash ? 1 : 0;
    // A joining word is a short one: "is", "lautet", "adalah".
    if (end == from || end - from > 8) {
        return std::nullopt;
    }
    std::size_t valueStart = afterBlanks(end);
    if (valueStart < text_.size() && SecretUnits::isLineBreak(text_[valueStart])) {
        valueStart = afterBlanks(valueStart + (text_.substr(valueStart, 2) == u"\r\n" ? 2 : 1));
    }
    if (valueStart == end && end < text_.size()) {
        return std::nullopt;
    }
    std::optional<Value> value;
    if (valueStart < text_.size()) {
        value = spacedValueAt(valueStart, false);
        // Quoted, it goes when it looks made ("is \"hunter2\""); a quoted word is what a field holds or
        // needs ("is \"required\"").
        if (!value ||
            (SecretForms::quoteCloser(text_[valueStart]) && !SecretValues::looksMade(slice(value->range)))) {
            return std::nullopt;
        }
    }
    const std::u16string words[] = {SecretVocabulary::folded(text_.substr(from, end - from))};
    if (!dash && !SecretWords::inSentence(words, 0).copula) {
        return std::nullopt;
    }
    return value ? value : Value{{text_.size(), 0}, text_.size()};
}

// The first run of this text, for a key and a joining word the text before ended with.
void SecretScan::carriedCopula(const Open::Key& key) {
    const std::size_t first = afterSpace(0);
    if (first == text_.size()) {
        endsWithCopula_ = key;
        return;
    }
    if (const auto value = spacedValueAt(first, false);
        value && !(key.meaning.many && SecretValues::isCount(slice(value->range)))) {
        add(value->range, value->range);
    }
}

// The forms a word may begin: a scheme's credential, a header, a command's option, a private key's
// block.
void SecretScan::wordAt(const Token& word) {
    const char16_t first = text_[word.begin];
    if (first == u'-') {
        if (text_.substr(word.begin, 5) == u"-----") {
            privateKeyAt(word);
        } else {
            optionAt(word);
        }
        return;
    }
    schemeAt(word);
    headerAt(word);
}

// A credential after a scheme word in running text: "Bearer sk-abc123".
void SecretScan::schemeAt(const Token& word) {
    const std::u16string_view name = text_.substr(word.begin, word.end - word.begin);
    if (!SecretForms::schemeNamed(name) || word.end >= text_.size() ||
        !SecretUnits::isBlank(text_[word.end])) {
        return;
    }
    if (const auto credential = credentialAfter(name, word.end, true)) {
        add({word.begin, credential->end() - word.begin}, *credential);
    }
}

// A header that carries credentials: all after its name and colon, or each value of a cookie header.
void SecretScan::headerAt(const Token& word) {
    const SecretForms::Header* header =
        SecretScanWords::headerNamed(text_.substr(word.begin, word.end - word.begin));
    const std::size_t colon = afterBlanks(word.end);
    if (!header || colon >= text_.size() || text_[colon] != u':') {
        return;
    }
    const std::size_t from = afterBlanks(colon + 1);
    std::size_t end = tokens_.lineEnd(from);
    std::size_t wholeEnd = end;
    // In a program's text a header stands in a string, or its value is one: the string ends it.
    if (const auto close = tokens_.quoteClosingAround(from);
        close && *tokens_.quotePartner(*close) < word.begin) {
        end = wholeEnd = *close;
    } else if (from < end && SecretForms::quoteCloser(text_[from])) {
        if (const auto quoted = quotedAt(from, word.begin)) {
            wholeEnd = quoted->end;
            end = quoted->range.end();
        }
    }
    const std::size_t valueFrom = from < end && SecretForms::quoteCloser(text_[from]) ? from + 1 : from;
    const Utf16Range value{valueFrom, SecretUnits::withoutTrailingBlanks(
                                          text_.substr(valueFrom, end - std::min(end, valueFrom)))};
    if (value.length == 0 || SecretReferences::isTemplate(slice(value))) {
        return; // "Authorization: Bearer $TOKEN"
    }
    if (header->value == SecretForms::HeaderValue::whole) {
        add({word.begin, wholeEnd - word.begin}, value);
    } else {
        cookieValues(value);
    }
}

// Every value of a cookie header: after each name's "=", or a piece without a name, apart from the
// flags a Set-Cookie header gives.
void SecretScan::cookieValues(Utf16Range range) {
    const std::u16string_view header = slice(range);
    for (std::size_t from = 0;;) {
        const std::size_t to = std::min(header.find(u';', from), header.size());
        const std::u16string_view piece = platform::Text::trimmed(header.substr(from, to - from));
        const auto start = range.location + static_cast<std::size_t>(piece.data() - header.data());
        const std::size_t equals = piece.find(u'=');
        const bool flag = std::ranges::any_of(SecretForms::cookieFlags, [&](std::u16string_view name) {
            return SecretScanWords::equalsIgnoringCase(piece, name);
        });
        if (equals != std::u16string_view::npos) {
            add({start + equals + 1, piece.size() - equals - 1},
                {start + equals + 1, piece.size() - equals - 1});
        } else if (!flag) {
            add({start, piece.size()}, {start, piece.size()});
        }
        if (to == header.size()) {
            return;
        }
        from = to + 1;
    }
}

// A command's option at a word's start: a secret's key's option and its value a blank after it, a
// password glued to its option, a user's "name:password".
void SecretScan::optionAt(const Token& word) {
    if (word.begin > 0 && !SecretUnits::isSpace(text_[word.begin - 1])) {
        return;
    }
    const std::u16string_view option = text_.substr(word.begin, word.end - word.begin);
    if (const SecretForms::Option* named = SecretForms::optionNamed(option);
        named && named->value == SecretForms::OptionValue::afterUser) {
        userOptionValue(word.end);
        return;
    }
    // "--password hunter2", "-token abc"
    const std::size_t dashes = option.starts_with(u"--") ? 2 : 1;
    const std::size_t from = afterBlanks(word.end);
    if (option.size() > dashes && SecretUnits::isLetter(option[dashes]) && from > word.end &&
        from < text_.size() && !SecretUnits::isSpace(text_[from]) && text_[from] != u'-' &&
        isSecretKey({word.begin + dashes, option.size() - dashes})) {
        if (const auto value = valueAt(from, Reach::run)) {
            const Key key{{word.begin + dashes, option.size() - dashes},
                          word.begin,
                          SecretWords::ofKey(option.substr(dashes)),
                          option.substr(dashes)};
            // A bracket after an option is the command's words, judged as any value.
            if (SecretReferences::isMeaningful(slice(value->range)) && !isReference(*value, key) &&
                SecretValues::holdsSecret(slice(value->range), key.meaning.kind)) {
                add({word.begin, value->end - word.begin}, value->range);
            }
        }
    }
    // "-phunter2", "-p'two words'"
    const std::size_t glued = word.begin + 2;
    if (text_.substr(word.begin, 2) == u"-p" && glued < text_.size() && !SecretUnits::isSpace(text_[glued]) &&
        text_[glued] != u'=' && text_[glued] != u'-') {
        std::size_t end = glued;
        while (end < text_.size() && !SecretUnits::isSpace(text_[end])) {
            ++end;
        }
        if (SecretForms::quoteCloser(text_[glued])) {
            if (const auto quoted = quotedAt(glued, glued)) {
                add({word.begin, quoted->end - word.begin}, quoted->range);
            }
        } else if (SecretValues::looksMade(text_.substr(glued, end - glued))) {
            add({word.begin, end - word.begin}, {glued, end - glued});
        }
    }
}

// "-u anna:hunter2", "--user=anna:hunter2": the password after the user's name goes; a user and a
// group by their numbers ("-u 1000:1000") are no password.
void SecretScan::userOptionValue(std::size_t at) {
    std::size_t from = afterBlanks(at);
    if (from == at && from < text_.size() && text_[from] == u'=') {
        ++from;
    } else if (from == at) {
        return;
    }
    std::optional<Value> value = from < text_.size() ? valueAt(from, Reach::run) : std::nullopt;
    if (!value) {
        return;
    }
    const std::u16string_view credentials = slice(value->range);
    const std::size_t colon = credentials.find(u':');
    if (colon == std::u16string_view::npos || colon == 0 || colon + 1 == credentials.size()) {
        return;
    }
    const std::u16string_view password = credentials.substr(colon + 1);
    if ((SecretScanWords::isDigits(credentials.substr(0, colon)) && SecretScanWords::isDigits(password)) ||
        SecretReferences::isTemplate(password) ||
        SecretReferences::isReference(password, u"", argumentsGoOn(value->range.end())) ||
        !SecretReferences::isMeaningful(password)) {
        return;
    }
    const Utf16Range range{value->range.location + colon + 1, password.size()};
    add(range, range);
}

// A secret's key as a call's first argument, quoted, and its value as the second:
// "define('DB_PASSWORD', 'hunter2')", "setenv(\"TOKEN\", token)".
void SecretScan::argumentsAt(std::size_t opener) {
    const std::size_t quote = opener + 1;
    if (text_[opener] != u'(' || quote >= text_.size() || !SecretForms::quoteCloser(text_[quote])) {
        return;
    }
    const auto name = quotedAt(quote, quote);
    if (!name || name->range.length == 0 || name->end >= text_.size()) {
        return;
    }
    const std::size_t comma = afterBlanks(name->end);
    if (comma >= text_.size() || text_[comma] != u',') {
        return;
    }
    const std::size_t from = afterBlanks(comma + 1);
    // A key as a program names it, not a message ("Writing row data for pass %d").
    const std::u16string_view named = slice(name->range);
    const auto meaning = SecretWords::ofKey(named);
    if (!meaning.secret || std::ranges::any_of(named, SecretUnits::isSpace) || from >= text_.size() ||
        SecretUnits::isLineBreak(text_[from])) {
        return;
    }
    if (const auto value = valueAt(from, Reach::run, {}, quote)) {
        take(Key{name->range, quote, meaning, named}, *value);
    }
}

// An XML element around its text: "<password>hunter2</password>".
void SecretScan::elementAt(std::size_t at) {
    std::size_t nameEnd = at + 1;
    if (nameEnd >= text_.size() || !SecretUnits::isLetter(text_[nameEnd])) {
        return;
    }
    while (nameEnd < text_.size() &&
           (SecretUnits::isLetterOrDigit(text_[nameEnd]) ||
            std::u16string_view(u"_.:-").find(text_[nameEnd]) != std::u16string_view::npos)) {
        ++nameEnd;
    }
    const std::u16string_view name = text_.substr(at + 1, nameEnd - at - 1);
    std::size_t close = nameEnd;
    if (close < text_.size() && SecretUnits::isBlank(text_[close])) {
        while (close < text_.size() && text_[close] != u'<' && text_[close] != u'>') {
            ++close;
        }
    }
    if (close >= text_.size() || text_[close] != u'>') {
        return;
    }
    const std::size_t inner = close + 1;
    std::size_t innerEnd = inner;
    while (innerEnd < text_.size() && text_[innerEnd] != u'<' && text_[innerEnd] != u'\n') {
        ++innerEnd;
    }
    const std::size_t endName = innerEnd + 2;
    if (innerEnd == inner || text_.substr(innerEnd, 2) != u"</" || endName + name.size() >= text_.size() ||
        !SecretScanWords::equalsIgnoringCase(text_.substr(endName, name.size()),
                                             platform::Text::lowercased(name)) ||
        text_[endName + name.size()] != u'>') {
        return;
    }
    if (isSecretKey({at + 1, name.size()})) {
        add({at, endName + name.size() + 1 - at}, {inner, innerEnd - inner});
    }
}

// The body of a private key's block, its marks with it; one its text does not end goes on.
void SecretScan::privateKeyAt(const Token& word) {
    const auto body = PublishedSecrets::privateKeyBeginAt(text_, word.begin);
    if (!body) {
        return;
    }
    const auto end = PublishedSecrets::privateKeyEnd(text_, *body);
    const std::size_t bodyEnd = end ? end->location : text_.size();
    const std::size_t wholeEnd = end ? end->end() : text_.size();
    if (bodyEnd > *body) {
        add({word.begin, wholeEnd - word.begin}, {*body, bodyEnd - *body});
    }
    inPrivateKey_ = !end;
}

// The password of a URL's user: "https://anna:hunter2@host".
void SecretScan::urlPasswordAt(std::size_t colon) {
    std::size_t scheme = colon;
    while (scheme > 0 && colon - scheme < 31 &&
           (SecretUnits::is(text_[scheme - 1], SecretUnits::ascii) ||
            std::u16string_view(u"+.-").find(text_[scheme - 1]) != std::u16string_view::npos)) {
        --scheme;
    }
    while (scheme < colon && !SecretUnits::is(text_[scheme], SecretUnits::letter)) {
        ++scheme;
    }
    const bool boundary =
        scheme == 0 || !(SecretUnits::isLetterOrDigit(text_[scheme - 1]) || text_[scheme - 1] == u'_');
    if (colon - scheme < 2 || !boundary) {
        return;
    }
    const auto stops = [](char16_t unit) {
        return SecretUnits::isSpace(unit) || unit == u'/' || unit == u'@';
    };
    std::size_t user = colon + 3;
    while (user < text_.size() && !stops(text_[user]) && text_[user] != u':') {
        ++user;
    }
    // The user may be empty, as Redis writes a password alone ("redis://:hunter22@db").
    if (user >= text_.size() || text_[user] != u':') {
        return;
    }
    std::size_t password = user + 1;
    while (password < text_.size() && !stops(text_[password])) {
        ++password;
    }
    if (password == user + 1 || password >= text_.size() || text_[password] != u'@') {
        return;
    }
    const Utf16Range range{user + 1, password - user - 1};
    if (!SecretReferences::isTemplate(slice(range))) {
        add(range, range);
    }
}

// A line of PostgreSQL's password file and the like: "db.internal:5432:prod:app:hunter2" loses its
// last field.
void SecretScan::credentialLineAt(std::size_t lineStart) {
    const std::size_t end = tokens_.lineEnd(lineStart);
    if (end - lineStart < 9 || end - lineStart > 512) {
        return;
    }
    const std::u16string_view line = text_.substr(lineStart, end - lineStart);
    const auto fields = SecretScanWords::colonFields(line);
    if (fields.size() != SecretForms::credentialLineFields) {
        return;
    }
    const auto field = [&](std::size_t index) {
        const std::size_t from = index == 0 ? 0 : fields[index - 1] + 1;
        return line.substr(from, fields[index] - from);
    };
    const std::u16string_view host = field(0);
    const bool hostLike = host == u"*" || std::ranges::any_of(host, [](char16_t unit) {
                              return SecretUnits::isLetter(unit) || unit == u'.';
                          });
    const std::u16string_view port = field(1);
    const std::u16string_view password = field(4);
    if (!hostLike || !(port == u"*" || (SecretScanWords::isDigits(port) && port.size() <= 5)) ||
        field(2).empty() || field(3).empty() || !SecretReferences::isMeaningful(password) ||
        password == u"*") {
        return;
    }
    const Utf16Range range{lineStart + fields[3] + 1, password.size()};
    add(range, range);
}

bool SecretScan::isSecretKey(Utf16Range key) const {
    return SecretWords::ofKey(slice(key)).secret;
}

} // namespace marlet
