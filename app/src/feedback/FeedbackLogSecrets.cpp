#include "feedback/FeedbackLogSecrets.hpp"

#include "diagnostics/OneTimeCodes.hpp"
#include "diagnostics/SecretWords.hpp"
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
using WordSet16 = std::set<std::u16string, std::less<>>;

// Values that only say whether or how a secret is there.
const WordSet16& stateValues() {
    static const WordSet16 words = {u"yes",    u"no",      u"true",     u"false", u"on",
                                    u"off",    u"enabled", u"disabled", u"none",  u"null",
                                    u"absent", u"present", u"missing"};
    return words;
}

// The HTTP authentication schemes whose credential follows after a blank.
const WordSet16& schemes() {
    static const WordSet16 words = {u"bearer", u"basic", u"token", u"digest"};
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
    Regex nextPair = compiled(R"re(\A[ \t]*[\p{L}\p{N}_.%-]+[ \t]*(?:=|:[ \t]|[＝：]))re");
    // The same, of a key of up to four words: ", Session ID: ".
    Regex nextSpacedPair =
        compiled(R"re(\A[ \t]*(?:[\p{L}\p{N}_.%-]+ ){0,3}[\p{L}\p{N}_.%-]+[ \t]*(?:[=＝]|[:：][ \t]))re");
    // What may stand before a key that begins its line: the time, marks of warning, the area.
    Regex lineStart = compiled(R"re(\A(?:[0-9]{2}:[0-9]{2}:[0-9]{2} )?(?:[⚠⛔]\x{FE0F}? )*)re"
                               R"re((?:\p{L}[\p{L}\p{N}/_-]*(?: [\p{L}\p{N}/_-]+){0,3}: )?[ \t]*\z)re");
    // A password glued to its option, as database clients take it: "-phunter2".
    Regex gluedPassword = *Regex::compile(R"re((?<!\S)-p([^\s=\-]\S*))re");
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

// The signs between a key and its value: "=" and ":", in their fullwidth forms too ("密码：").
bool isSeparator(char16_t unit) {
    return unit == u'=' || unit == u':' || unit == u'＝' || unit == u'：';
}

std::optional<char16_t> bracketCloser(char16_t unit) {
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

bool isMeaningful(std::u16string_view value) {
    return !value.empty() && !SecretPatterns::get().placeholder.matchesWhole(value) &&
           !stateValues().contains(lowercased(value));
}

bool isDigits(std::u16string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](char16_t unit) { return Text::isDecimalDigit(unit); });
}

// A value after a key and a blank in running text is one when it looks made rather than written: a
// digit, a sign of a token or a capital after a small letter, and no number of fewer than four digits
// (a count, an ordinal: "session 2 of 3"). "password hunter2" has one; "password field focused", "Session
// ID" have none.
bool looksMade(std::u16string_view run) {
    // The signs that end a sentence are the sentence's: "vergeten?".
    while (!run.empty() && (run.back() == u'?' || run.back() == u'!')) {
        run.remove_suffix(1);
    }
    if (isDigits(run)) {
        return run.size() >= 4;
    }
    if (std::ranges::none_of(run, isLetterOrDigit)) {
        return false; // a sign of its own: "!=", "<="
    }
    return std::ranges::any_of(run,
                               [](char16_t unit) {
                                   return Text::isDecimalDigit(unit) ||
                                          std::u16string_view(u"._~+/=-!@#$%^&*?").find(unit) !=
                                              std::u16string_view::npos;
                               }) ||
           std::ranges::adjacent_find(run, [](char16_t a, char16_t b) {
               return Text::isLowercase(a) && Text::isUppercase(b);
           }) != run.end();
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
        const bool pairSeparator =
            std::u16string_view(u"&,;|，；").find(text[end]) != std::u16string_view::npos;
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
        spacedValues();
        options();
        elements();
        for (const auto& code : OneTimeCodes::find(text_, SecretWords::Secrets::any)) {
            add(code);
        }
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
        if (first == u'[' || first == u'(') {
            const std::size_t close = text_.find(*bracketCloser(first), at);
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
        static const WordSet16 flags = {u"httponly", u"secure", u"partitioned"};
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

    // A key that means a secret, and whether it names many of it (a whole number after it counts them).
    struct Key {
        Utf16Range range;
        bool many;
    };

    // Every "=", ":", "=>" and ":=" after a secret's key.
    void pairs() {
        const auto area = SecretPatterns::get().slashedArea.firstMatch(text_);
        const std::size_t areaEnd = area ? area->range().end() : std::u16string_view::npos;
        for (std::size_t at = 0; at < text_.size(); ++at) {
            if (!isSeparator(text_[at])) {
                continue;
            }
            const auto separatorEnd = separatorAt(at);
            if (!separatorEnd || at == areaEnd) {
                continue;
            }
            if (const auto key = secretKeyBefore(at)) {
                valueAfter(*separatorEnd, *key);
            }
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

    static SecretWords::Meaning meaningOf(std::u16string_view text, Utf16Range range) {
        return SecretWords::ofKey(text.substr(range.location, range.length));
    }
    static std::optional<Key> secret(std::u16string_view text, Utf16Range range) {
        const auto meaning = meaningOf(text, range);
        return meaning.secret ? std::optional(Key{range, meaning.many}) : std::nullopt;
    }

    // The secret's key that ends before `at` (blanks between): quoted as a whole, a subscript's, or as
    // SecretWords::keyEndingAt reads it. A word after "=" or ":" is a value, not a part of the key
    // ("token_type=bearer expires_in=").
    std::optional<Key> secretKeyBefore(std::size_t at, bool inText = false) const {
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
            return secret(text_, {open + 1, before.size() - open - 1});
        }
        const auto key = SecretWords::keyEndingAt(before, inText);
        if (!key) {
            return std::nullopt;
        }
        return Key{{key->start, before.size() - key->start}, key->meaning.many};
    }

    // The value after a secret's key and its separator; one that is not on this line is on the next. A
    // whole number after a key that names many is their count. A key that begins its line (or a bracket)
    // with ": " governs the rest of it (up to the bracket's end, or the next pair): a passphrase of words.
    void valueAfter(std::size_t at, const Key& key) {
        const std::size_t blanksEnd = afterBlanks(text_, at);
        const std::size_t from = afterSpace(text_, blanksEnd);
        if (from == text_.size()) {
            endsWithKey_ = true;
            return;
        }
        if (blanksEnd > at && SecretPatterns::get().keyAndEquals.hasMatch(text_.substr(from))) {
            return;
        }
        auto value = valueAt(from);
        if (!value || (key.many && SecretWords::isCount(text_.substr(value->location, value->length)))) {
            return;
        }
        const bool colonAndBlank = (text_[at - 1] == u':' || text_[at - 1] == u'：') && blanksEnd > at;
        if (colonAndBlank && value->location == from && !quoteCloser(text_[from]) &&
            !bracketCloser(text_[from])) {
            if (const auto end = governedEnd(key.range.location, from)) {
                value->length = std::max(value->length, *end - from);
            }
        }
        add(*value);
    }

    // Where the value of a key that begins its line or a bracket ends: at the bracket's close, the next
    // pair, or the line's end, without the signs that end a sentence; none for a key inside running text.
    std::optional<std::size_t> governedEnd(std::size_t keyStart, std::size_t from) const {
        const std::u16string_view before = text_.substr(0, keyStart);
        const std::size_t opener = runStart(before, isBlankUnit);
        std::optional<char16_t> closer;
        if (opener > 0 && bracketCloser(before[opener - 1])) {
            closer = bracketCloser(before[opener - 1]);
        } else if (!SecretPatterns::get().lineStart.hasMatch(before)) {
            return std::nullopt;
        }
        std::size_t end = from;
        while (end < text_.size() && text_[end] != closer && !Text::isLineBreak(text_[end])) {
            const bool pairSeparator =
                std::u16string_view(u",;|&，；").find(text_[end]) != std::u16string_view::npos;
            if (pairSeparator && SecretPatterns::get().nextSpacedPair.hasMatch(text_.substr(end + 1))) {
                break;
            }
            ++end;
        }
        const std::size_t kept = text_.substr(from, end - from).find_last_not_of(u" \t.,;:");
        return kept == std::u16string_view::npos ? from : from + kept + 1;
    }

    // A secret's key in running text and its value after a tab, or after a blank when the value looks
    // made, is quoted or stands in brackets: "password\thunter2", "pin 4821", "token (sk-abc123)".
    void spacedValues() {
        for (std::size_t at = 1; at < text_.size(); ++at) {
            if (!isBlankUnit(text_[at]) || !SecretWords::isKeyUnit(text_[at - 1])) {
                continue;
            }
            const std::size_t from = afterBlanks(text_, at);
            if (from == text_.size() || isSeparator(text_[from])) {
                continue;
            }
            const bool tab = text_.substr(at, from - at).find(u'\t') != std::u16string_view::npos;
            const auto value = spacedValueAt(from, tab);
            if (!value || SecretPatterns::get().keyAndEquals.hasMatch(text_.substr(from))) {
                continue;
            }
            const std::size_t runBegin = runStart(text_.substr(0, at), SecretWords::isKeyUnit);
            if (runBegin > 0 && isSeparator(text_[runBegin - 1])) {
                continue; // the run is itself a value
            }
            const auto key = secretKeyBefore(at, true);
            if (key && !(key->many && SecretWords::isCount(text_.substr(value->location, value->length)))) {
                add(*value);
            }
        }
    }

    std::optional<Utf16Range> spacedValueAt(std::size_t from, bool tab) const {
        const char16_t first = text_[from];
        if (tab || quoteCloser(first)) {
            return valueAt(from);
        }
        if (const auto closer = bracketCloser(first)) {
            const std::size_t close = text_.find(*closer, from);
            if (close == std::u16string_view::npos || !looksMade(text_.substr(from + 1, close - from - 1))) {
                return std::nullopt;
            }
            return Utf16Range{from, close + 1 - from};
        }
        const std::size_t end = bareEnd(text_, from);
        const std::size_t wordEnd = std::min(text_.find_first_of(u" \t", from), text_.size());
        const bool aKey = std::ranges::any_of(text_.substr(end, wordEnd - end), isSeparator);
        const bool anOption = first == u'-' && from + 1 < text_.size() && Text::isLetter(text_[from + 1]);
        if (end == from || aKey || anOption || !looksMade(text_.substr(from, end - from)) ||
            SecretPatterns::get().placeholderFirst.hasMatch(text_.substr(from))) {
            return std::nullopt;
        }
        return meaningful({from, end - from});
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
        for (const auto& match : SecretPatterns::get().gluedPassword.matches(text_)) {
            const Utf16Range value = match.range(1);
            const std::u16string_view glued = text_.substr(value.location, value.length);
            if (quoteCloser(glued.front())) {
                if (const auto quoted = valueAt(value.location)) {
                    add(*quoted);
                }
            } else if (looksMade(glued)) {
                add(value);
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
    return SecretWords::ofKey(key).secret;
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
