#include "feedback/FeedbackLogSecrets.hpp"

#include "feedback/FeedbackLogSanitizerPatterns.hpp"
#include "feedback/FeedbackLogSecretViews.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace marlet {
namespace {

using platform::Regex;
using platform::RegexOptions;
using platform::Text;
using platform::Utf16Range;
using Words = std::set<std::u16string, std::less<>>;

// The words that make a key a secret's, lower-cased.
const Words& secretWords() {
    static const Words words = {
        u"token",    u"secret",  u"password",  u"passwd",        u"pwd",        u"pass",        u"passphrase",
        u"passcode", u"pin",     u"auth",      u"authorization", u"credential", u"credentials", u"cookie",
        u"cookies",  u"session", u"sessionid", u"sessid",        u"sid",        u"signature",   u"sig",
        u"otp",      u"totp",    u"jwt",       u"csrf",          u"xsrf",       u"bearer",      u"пароль",
        u"токен",    u"ключ",    u"секрет",
    };
    return words;
}

// Two adjacent words that make a secret's key together, neither being one alone.
const std::vector<std::pair<std::u16string, std::u16string>>& secretPairs() {
    static const std::vector<std::pair<std::u16string, std::u16string>> pairs = {
        {u"api", u"key"},     {u"private", u"key"}, {u"access", u"key"},    {u"client", u"key"},
        {u"signing", u"key"}, {u"license", u"key"}, {u"code", u"verifier"}, {u"recovery", u"code"},
    };
    return pairs;
}

// The words of the vocabulary, and the pairs run together, that a longer word may end in and still be a
// secret's ("csrftoken", "jsessionid"): only those of five letters or more, as "bypass" and "compass" end
// in "pass".
const std::vector<std::u16string>& secretEndings() {
    static const std::vector<std::u16string> endings = [] {
        std::vector<std::u16string> found;
        for (const auto& word : secretWords()) {
            if (word.size() >= 5) {
                found.push_back(word);
            }
        }
        for (const auto& [first, second] : secretPairs()) {
            found.push_back(first + second);
        }
        return found;
    }();
    return endings;
}

// A key's last word that names a property of what the words before it name, not the thing itself.
const Words& propertyWords() {
    static const Words words = {u"type",   u"kind",    u"count", u"length", u"len",    u"size",  u"ttl",
                                u"expiry", u"expires", u"age",   u"status", u"format", u"scheme"};
    return words;
}

// Values that only say whether or how a secret is there.
const Words& stateValues() {
    static const Words words = {u"yes",      u"no",   u"true", u"false",  u"on",      u"off",    u"enabled",
                                u"disabled", u"none", u"null", u"absent", u"present", u"missing"};
    return words;
}

// The HTTP authentication schemes whose credential follows after a blank.
const Words& schemes() {
    static const Words words = {u"bearer", u"basic", u"token", u"digest"};
    return words;
}

struct SecretPatterns {
    Regex authorizationHeader =
        compiled(R"re((?<![\p{L}\p{N}_-])(?:[\p{L}\p{N}_]+-)*authorization[ \t]*:[ \t]*(\S.*))re");
    Regex cookieHeader = compiled(R"re((?<![\p{L}\p{N}_-])(?:set-)?cookie2?[ \t]*:[ \t]*(\S.*))re");
    Regex scheme = compiled(R"re((?<![\p{L}\p{N}_-])(bearer|basic|token|digest)[ \t]+(?=\S))re");
    // Digest's credential: its parameters, each quoted or bare, after commas.
    Regex digestParameters = compiled(
        R"re(\A[\p{L}\p{N}_-]+=(?:"(?:[^"\\]|\\.)*"?|[^\s,"]*)(?:[ \t]*,[ \t]*[\p{L}\p{N}_-]+=(?:"(?:[^"\\]|\\.)*"?|[^\s,"]*))*)re");
    // A command's option and its value after a blank: "--password hunter2", "-token abc".
    Regex option = compiled(R"re((?<!\S)--?(\p{L}[\p{L}\p{N}_.-]*)[ \t]+(?=[^\s-]))re");
    // An XML element around its text: "<password>hunter2</password>".
    Regex element = compiled(R"re(<(\p{L}[\p{L}\p{N}_.:-]*)(?:[ \t][^<>]*)?>([^<\n]+)</\1>)re");
    // The area of a line as the app writes it with a slash ("account/session: "), which is no key.
    Regex slashedArea = compiled(
        R"re(\A(?:[0-9]{2}:[0-9]{2}:[0-9]{2} )?(?:[⚠⛔]\x{FE0F}? )*[A-Za-z][\w-]*(?:/[\w-]+)+(?=:))re");
    // A pair's key and its sign right after a separator: "&page=", ", code_verifier=".
    Regex nextPair = compiled(R"re(\A[ \t]*[\p{L}\p{N}_.%-]+[ \t]*(?:=|:[ \t]))re");
    // A key and "=" where a bare value would start: the key before had no value ("token= password=…").
    Regex keyAndEquals = compiled(R"re(\A[\p{L}\p{N}_.-]+[ \t]*=)re");
    // What earlier steps of the scrub and the log write in place of a value: the whole value, or where
    // one starts.
    Regex placeholder = compiled(R"re(\A(?:<[a-z:-]+>|«…»|\[[0-9]+ chars(?:, [0-9]+ words?)?\])\z)re");
    Regex placeholderFirst = compiled(R"re(\A(?:<[a-z:-]+>|«…»)(?![\p{L}\p{N}]))re");

    static Regex compiled(std::string_view pattern) {
        return *Regex::compile(pattern, RegexOptions::caseInsensitive);
    }
    static const SecretPatterns& get() {
        static const SecretPatterns patterns;
        return patterns;
    }
};

bool isBlankUnit(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

bool isSpaceUnit(char16_t unit) {
    return Text::isWhitespace(unit);
}

bool isLetterOrDigit(char16_t unit) {
    return Text::isLetter(unit) || Text::isDecimalDigit(unit);
}

bool isKeyUnit(char16_t unit) {
    return isLetterOrDigit(unit) || unit == u'_' || unit == u'-' || unit == u'.';
}

std::optional<char16_t> quoteCloser(char16_t unit) {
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

bool isQuote(char16_t unit) {
    return quoteCloser(unit).has_value() || unit == u'”' || unit == u'’' || unit == u'»';
}

std::u16string lowercased(std::u16string_view text) {
    return Text::lowercased(text);
}

bool isSecretWord(std::u16string_view word) {
    if (secretWords().contains(word)) {
        return true;
    }
    return std::ranges::any_of(secretEndings(), [&](const std::u16string& ending) {
        return word.size() >= ending.size() && word.ends_with(ending);
    });
}

// The key's words, lower-cased: cut at "_", "-", ".", blanks and every other sign, where a small letter
// meets a capital ("accessToken"), before the last capital of a run followed by a small letter
// ("APIKey"), and where letters meet digits ("oauth2Token").
std::vector<std::u16string> keyWords(std::u16string_view key) {
    enum class Kind { none, lower, upper, digit };
    std::vector<std::u16string> words;
    std::u16string word;
    Kind last = Kind::none;
    const auto flush = [&] {
        if (!word.empty()) {
            words.push_back(lowercased(word));
            word.clear();
        }
    };
    for (char16_t unit : key) {
        const Kind kind = Text::isDecimalDigit(unit) ? Kind::digit
                          : !Text::isLetter(unit)    ? Kind::none
                          : Text::isUppercase(unit)  ? Kind::upper
                                                     : Kind::lower;
        if (kind == Kind::none) {
            flush();
            last = kind;
            continue;
        }
        const bool letterMeetsDigit = (kind == Kind::digit) != (last == Kind::digit) && last != Kind::none;
        if (letterMeetsDigit || (last == Kind::lower && kind == Kind::upper)) {
            flush();
        } else if (last == Kind::upper && kind == Kind::lower) {
            const char16_t capital = word.back();
            word.pop_back();
            flush();
            word += capital;
        }
        word += unit;
        last = kind;
    }
    flush();
    return words;
}

bool isMeaningful(std::u16string_view value) {
    return !value.empty() && !SecretPatterns::get().placeholder.matchesWhole(value) &&
           !stateValues().contains(lowercased(value));
}

std::size_t afterBlanks(std::u16string_view text, std::size_t at) {
    return static_cast<std::size_t>(std::find_if_not(text.begin() + at, text.end(), isBlankUnit) -
                                    text.begin());
}

std::size_t afterSpace(std::u16string_view text, std::size_t at) {
    return static_cast<std::size_t>(std::find_if_not(text.begin() + at, text.end(), isSpaceUnit) -
                                    text.begin());
}

// Where the run of units that `belongs` takes at the end of `text` starts.
std::size_t runStart(std::u16string_view text, bool (*belongs)(char16_t)) {
    return static_cast<std::size_t>(text.rend() - std::find_if_not(text.rbegin(), text.rend(), belongs));
}

// The end of a bare run from `at`: up to white space, a quotation mark or the separator of the next
// pair ("&page=2"), without the signs that close or end a sentence after it.
std::size_t bareEnd(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && !isSpaceUnit(text[end]) && !isQuote(text[end])) {
        const bool pairSeparator = std::u16string_view(u"&,;|").find(text[end]) != std::u16string_view::npos;
        if (pairSeparator && SecretPatterns::get().nextPair.hasMatch(text.substr(end + 1))) {
            break;
        }
        ++end;
    }
    const std::size_t kept = text.substr(at, end - at).find_last_not_of(u".,;:)]}>");
    return kept == std::u16string_view::npos ? at : at + kept + 1;
}

// A credential after a scheme word in running text is one when it is written as HTTP writes one
// (letters, digits, "-._~+/" and "=" only at its end) and looks made, not written: a digit, a sign of a
// token or a capital inside it. "Bearer sk-abc123" is one; "Basic setup" and "bearer expires_in=3600"
// are none.
bool isCredential(std::u16string_view run) {
    constexpr std::u16string_view token68 =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~+/";
    const std::size_t padding = run.find_last_not_of(u'=') + 1;
    const bool written = run.substr(0, padding).find_first_not_of(token68) == std::u16string_view::npos;
    const bool made =
        std::ranges::any_of(run,
                            [](char16_t unit) {
                                return Text::isDecimalDigit(unit) ||
                                       std::u16string_view(u"._~+/=-").find(unit) !=
                                           std::u16string_view::npos;
                            }) ||
        std::ranges::any_of(run.substr(1), [](char16_t unit) { return Text::isUppercase(unit); });
    return written && made;
}

class LineScan {
public:
    explicit LineScan(std::u16string_view text) : text_(text) {}

    std::vector<Utf16Range> secrets() {
        headers();
        schemesInText();
        pairs();
        options();
        elements();
        return std::move(found_);
    }
    bool endsWithKey() const { return endsWithKey_; }

    // A value that starts at `at`: quoted, an array, or bare (with the credential after a scheme word).
    std::optional<Utf16Range> valueAt(std::size_t at) const {
        if (SecretPatterns::get().placeholderFirst.hasMatch(text_.substr(at))) {
            return std::nullopt;
        }
        const char16_t first = text_[at];
        if (const auto closer = quoteCloser(first)) {
            std::size_t end = at + 1;
            while (end < text_.size() && text_[end] != *closer && !Text::isLineBreak(text_[end])) {
                end += text_[end] == u'\\' ? 2 : 1;
            }
            return meaningful({at + 1, std::min(end, text_.size()) - at - 1});
        }
        // An escaped quotation mark: the value is read where the escapes are taken back. An object: its
        // members have keys of their own.
        if (first == u'\\' || first == u'{') {
            return std::nullopt;
        }
        if (first == u'[') {
            const std::size_t close = text_.find(u']', at);
            return meaningful({at, (close == std::u16string_view::npos ? text_.size() : close + 1) - at});
        }
        const std::size_t end = bareEnd(text_, at);
        const std::u16string_view value = text_.substr(at, end - at);
        if (schemes().contains(lowercased(value))) {
            if (const auto credential = credentialAfter(value, end, false)) {
                return Utf16Range{at, credential->end() - at};
            }
        }
        return meaningful({at, end - at});
    }

private:
    std::optional<Utf16Range> meaningful(Utf16Range range) const {
        return isMeaningful(text_.substr(range.location, range.length)) ? std::optional(range) : std::nullopt;
    }

    void add(Utf16Range range) {
        if (range.length > 0) {
            found_.push_back(range);
        }
    }

    void headers() {
        const auto& patterns = SecretPatterns::get();
        for (const auto& match : patterns.authorizationHeader.matches(text_)) {
            add(match.range(1));
        }
        for (const auto& match : patterns.cookieHeader.matches(text_)) {
            cookieValues(match.range(1));
        }
    }

    // Every value of a cookie header: after each name's "=", or a piece without a name, apart from the
    // flags a Set-Cookie header gives.
    void cookieValues(Utf16Range range) {
        static const Words flags = {u"httponly", u"secure", u"partitioned"};
        const std::u16string_view header = text_.substr(range.location, range.length);
        for (std::size_t from = 0;;) {
            const std::size_t to = std::min(header.find(u';', from), header.size());
            const std::u16string_view piece = Text::trimmed(header.substr(from, to - from));
            const auto start = range.location + static_cast<std::size_t>(piece.data() - header.data());
            const std::size_t equals = piece.find(u'=');
            if (equals != std::u16string_view::npos) {
                add({start + equals + 1, piece.size() - equals - 1});
            } else if (!flags.contains(lowercased(piece))) {
                add({start, piece.size()});
            }
            if (to == header.size()) {
                return;
            }
            from = to + 1;
        }
    }

    void schemesInText() {
        for (const auto& match : SecretPatterns::get().scheme.matches(text_)) {
            const Utf16Range word = match.range(1);
            if (const auto credential =
                    credentialAfter(text_.substr(word.location, word.length), word.end(), true)) {
                add(*credential);
            }
        }
    }

    // The credential a blank after a scheme word that ends at `at`; in running text only one that looks
    // made.
    std::optional<Utf16Range> credentialAfter(std::u16string_view scheme, std::size_t at, bool inText) const {
        const std::size_t from = afterBlanks(text_, at);
        if (from == at) {
            return std::nullopt;
        }
        if (lowercased(scheme) == u"digest") {
            if (const auto parameters =
                    SecretPatterns::get().digestParameters.firstMatch(text_.substr(from))) {
                return Utf16Range{from, parameters->range().length};
            }
        }
        const std::size_t end = bareEnd(text_, from);
        if (end == from || (inText && !isCredential(text_.substr(from, end - from)))) {
            return std::nullopt;
        }
        return Utf16Range{from, end - from};
    }

    // Every "=", ":", "=>" and ":=" after a secret's key.
    void pairs() {
        const auto area = SecretPatterns::get().slashedArea.firstMatch(text_);
        const std::size_t areaEnd = area ? area->range().end() : std::u16string_view::npos;
        for (std::size_t at = text_.find_first_of(u"=:"); at != std::u16string_view::npos;
             at = text_.find_first_of(u"=:", at + 1)) {
            const auto separatorEnd = separatorAt(at);
            if (!separatorEnd || at == areaEnd) {
                continue;
            }
            const auto key = keyBefore(at);
            if (!key || !FeedbackLogSecrets::isSecretKey(text_.substr(key->location, key->length))) {
                continue;
            }
            valueAfter(*separatorEnd);
        }
    }

    // The end of the separator that starts at `at`: not "==" or "::". A comparison's "!=", "<=" or ">="
    // has no key right before it, and a URL's "://" is gone before.
    std::optional<std::size_t> separatorAt(std::size_t at) const {
        const std::u16string_view rest = text_.substr(at);
        if (rest.starts_with(u"==") || rest.starts_with(u"::")) {
            return std::nullopt;
        }
        return at + (rest.starts_with(u"=>") || rest.starts_with(u":=") ? 2 : 1);
    }

    // The key that ends before a separator at `at`: quoted as a whole, or a run of letters, digits, "_",
    // "-" and "." with the word one blank before it ("api key", "Session ID"). Running text before a
    // colon ("Whole-file pass not asked: ") is no key; a word further back would make it one.
    std::optional<Utf16Range> keyBefore(std::size_t at) const {
        std::u16string_view before = text_.substr(0, at);
        before = before.substr(0, runStart(before, isBlankUnit));
        // A subscript's key: "$config['db_password'] =", "params[token]=".
        if (before.ends_with(u']')) {
            before.remove_suffix(1);
        }
        if (before.ends_with(u'"') || before.ends_with(u'\'') || before.ends_with(u'`')) {
            const char16_t quote = before.back();
            before.remove_suffix(1);
            const std::size_t open = before.rfind(quote);
            if (open == std::u16string_view::npos) {
                return std::nullopt;
            }
            return Utf16Range{open + 1, before.size() - open - 1};
        }
        const std::size_t start = runStart(before, isKeyUnit);
        if (start == before.size()) {
            return std::nullopt;
        }
        // A word after "=" or ":" is a value, not a part of this key ("token_type=bearer expires_in=").
        const std::u16string_view head = before.substr(0, start);
        if (head.ends_with(u' ')) {
            const std::size_t word = runStart(head.substr(0, head.size() - 1), isLetterOrDigit);
            const std::u16string_view preceding = head.substr(0, word);
            const bool value = preceding.ends_with(u'=') || preceding.ends_with(u':');
            if (word + 1 < head.size() && !value) {
                return Utf16Range{word, before.size() - word};
            }
        }
        return Utf16Range{start, before.size() - start};
    }

    // The value after a secret's key and its separator; one that is not on this line is on the next.
    void valueAfter(std::size_t at) {
        const std::size_t blanksEnd = afterBlanks(text_, at);
        const std::size_t from = afterSpace(text_, blanksEnd);
        if (from == text_.size()) {
            endsWithKey_ = true;
            return;
        }
        if (blanksEnd > at && SecretPatterns::get().keyAndEquals.hasMatch(text_.substr(from))) {
            return;
        }
        if (const auto value = valueAt(from)) {
            add(*value);
        }
    }

    void options() {
        for (const auto& match : SecretPatterns::get().option.matches(text_)) {
            const Utf16Range key = match.range(1);
            if (FeedbackLogSecrets::isSecretKey(text_.substr(key.location, key.length))) {
                if (const auto value = valueAt(match.range().end())) {
                    add(*value);
                }
            }
        }
    }

    void elements() {
        for (const auto& match : SecretPatterns::get().element.matches(text_)) {
            const Utf16Range key = match.range(1);
            if (FeedbackLogSecrets::isSecretKey(text_.substr(key.location, key.length))) {
                add(match.range(2));
            }
        }
    }

    std::u16string_view text_;
    std::vector<Utf16Range> found_;
    bool endsWithKey_ = false;
};

bool isBlankLine(std::u16string_view line) {
    return std::ranges::all_of(line, isSpaceUnit);
}

// Ranges in order, those that overlap or touch made one.
std::vector<Utf16Range> merged(std::vector<Utf16Range> ranges) {
    std::ranges::sort(ranges, {}, &Utf16Range::location);
    std::vector<Utf16Range> result;
    for (const auto& range : ranges) {
        if (!result.empty() && range.location <= result.back().end()) {
            const std::size_t end = std::max(result.back().end(), range.end());
            result.back().length = end - result.back().location;
        } else {
            result.push_back(range);
        }
    }
    return result;
}

} // namespace

bool FeedbackLogSecrets::isSecretKey(std::u16string_view key) {
    const std::vector<std::u16string> words = keyWords(key);
    if (!words.empty() && propertyWords().contains(words.back())) {
        return false;
    }
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (isSecretWord(words[at])) {
            return true;
        }
        if (at + 1 < words.size() &&
            std::ranges::find(secretPairs(), std::pair(words[at], words[at + 1])) != secretPairs().end()) {
            return true;
        }
    }
    return false;
}

std::u16string FeedbackLogSecrets::scrub(const std::u16string& line) {
    std::vector<Utf16Range> secrets;
    if (valueOnNextLine_ && !isBlankLine(line)) {
        valueOnNextLine_ = false;
        if (!FeedbackLogSanitizerPatterns::get().lineHead.hasMatch(std::u16string_view(line))) {
            if (const auto value = LineScan(line).valueAt(afterSpace(line, 0))) {
                secrets.push_back(*value);
            }
        }
    }
    for (const auto& view : FeedbackLogSecretView::all(line)) {
        LineScan scan(view.text);
        for (const auto& range : scan.secrets()) {
            secrets.push_back(view.inLine(range));
        }
        valueOnNextLine_ = valueOnNextLine_ || scan.endsWithKey();
    }
    if (secrets.empty()) {
        return line;
    }
    std::u16string result;
    std::size_t copied = 0;
    for (const auto& range : merged(std::move(secrets))) {
        result.append(line, copied, range.location - copied);
        result += placeholder;
        copied = range.end();
    }
    return result.append(line, copied);
}

} // namespace marlet
