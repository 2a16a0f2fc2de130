#include "diagnostics/SecretAssignments.hpp"

#include "diagnostics/OneTimeCodes.hpp"
#include "diagnostics/SecretAssignmentParts.hpp"
#include "diagnostics/SecretTextViews.hpp"
#include "diagnostics/SecretValues.hpp"
#include "diagnostics/SecretVocabulary.hpp"
#include "diagnostics/SecretWords.hpp"
#include "platform/foundation/Regex.hpp"

#include <algorithm>
#include <optional>
#include <set>

namespace marlet {
// The reading's own pieces stand beside its parts, which they read by.
namespace SecretAssignmentParts {
namespace {

using platform::Regex;
using platform::RegexOptions;
using platform::Text;
using platform::Utf16Range;
using Assignment = SecretAssignments::Assignment;
using Open = SecretAssignments::Open;

// How far a value reaches: one run, as a key inside running text governs; or the rest of its line, up
// to the close of the bracket the key stands in.
struct Reach {
    bool restOfLine = false;
    std::optional<char16_t> closer;
};

// A value found, with the end of what goes with it (its closing quote) and whether it is a structure
// of its own (a bracket, an object), which is the secret's whatever its words.
struct Value {
    Utf16Range range;
    std::size_t end;
    bool structure = false;
    bool credential = false; // the credential after a scheme: a secret by where it stands
};

class Scan {
public:
    explicit Scan(std::u16string_view text) : text_(text), lowered_(asciiLowercased(text)) {
        lineStarts_.push_back(0);
        for (std::size_t at = 0; at < text_.size(); ++at) {
            if (Text::isLineBreak(text_[at])) {
                lineStarts_.push_back(at + 1);
            }
        }
    }

    std::vector<Assignment> assignments(Open& open) {
        previousLine_ = std::move(open.lastLine);
        previousTail_ = wordsAtTheEnd(previousLine_);
        carried(std::exchange(open, {}));
        headers();
        schemesInText();
        pairs();
        spacedValues();
        options();
        elements();
        privateKeys();
        urlPasswords();
        for (const auto& code : OneTimeCodes::find(text_)) {
            add(code, code);
        }
        open.value = endsWithKey_;
        open.object = openObject_;
        open.privateKey = inPrivateKey_;
        const std::size_t last = lineStarts_.back();
        open.lastLine = text_.substr(std::max(last, text_.size() - std::min(text_.size(), lastLineKept)));
        return std::move(found_);
    }

private:
    std::size_t lineStart(std::size_t at) const {
        return *(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at) - 1);
    }
    std::size_t lineEnd(std::size_t at) const {
        const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
        return next == lineStarts_.end() ? text_.size() : *next - 1;
    }
    // What follows `at` on its line, as far as a look ahead reaches.
    std::u16string_view ahead(std::size_t at) const {
        return text_.substr(at, std::min(lineEnd(at) - std::min(at, lineEnd(at)), lookAhead));
    }

    void add(Utf16Range whole, Utf16Range value) {
        if (value.length > 0) {
            found_.push_back({whole, value});
        }
    }

    // What the text before this one left open: a value on this text's first line that is not blank,
    // the rest of an object, or the rest of a private key's block.
    void carried(const Open& open) {
        if (open.privateKey) {
            const auto end = Patterns::get().privateKeyEnd.firstMatch(text_);
            const std::size_t body = end ? end->range().location : text_.size();
            add({0, body}, {0, body});
            inPrivateKey_ = !end;
        }
        if (open.object > 0) {
            const auto close = closingBracket(0, open.object);
            add({0, close.end}, {0, close.end});
            openObject_ = close.open;
        }
        if (open.value) {
            const std::size_t first = afterSpace(text_, 0);
            if (first == text_.size()) {
                endsWithKey_ = true;
            } else if (const auto value = firstLineValue(first);
                       value && isMeaningful(text_.substr(value->range.location, value->range.length))) {
                add({value->range.location, value->end - value->range.location}, value->range);
            }
        }
    }

    // The value that stands at `at`, the first of its line, for a key on a line before: none where the
    // line begins an entry of its own.
    std::optional<Value> firstLineValue(std::size_t at) {
        if (Patterns::get().entryStart.hasMatch(text_.substr(lineStart(at), lookAhead))) {
            return std::nullopt;
        }
        return valueAt(at, {});
    }

    // The words a line ends with that may begin a key the next line ends: runs of what a key is
    // written of, one blank apart, as many as a key has; none after a blank at the line's end.
    static std::u16string wordsAtTheEnd(std::u16string_view line) {
        std::size_t start = line.size();
        for (std::size_t words = 0; words < 4; ++words) {
            const std::size_t run = SecretWords::keyRunStart(line.substr(0, start));
            if (run == start) {
                break;
            }
            start = run;
            if (start < 2 || line[start - 1] != u' ' || line[start - 2] == u' ') {
                break;
            }
            --start;
        }
        return std::u16string(line.substr(start < line.size() && line[start] == u' ' ? start + 1 : start));
    }

    // The words the patterns need are ASCII: the text's capitals of ASCII made small is enough to find
    // them.
    static std::u16string asciiLowercased(std::u16string_view text) {
        std::u16string lowered(text);
        for (char16_t& unit : lowered) {
            unit = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
        }
        return lowered;
    }

    // Whether the text holds a word, in any letter case: a pattern that needs it is tried only then.
    bool holds(std::u16string_view lowercaseWord) const {
        return lowered_.find(lowercaseWord) != std::u16string::npos;
    }

    void headers() {
        const auto& patterns = Patterns::get();
        if (holds(u"authorization")) {
            for (const auto& match : patterns.authorizationHeader.matches(text_)) {
                add(match.range(), match.range(1));
            }
        }
        if (holds(u"cookie")) {
            for (const auto& match : patterns.cookieHeader.matches(text_)) {
                cookieValues(match.range(1));
            }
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
                const Utf16Range value{start + equals + 1, piece.size() - equals - 1};
                add(value, value);
            } else if (!flags.contains(lowercased(piece))) {
                add({start, piece.size()}, {start, piece.size()});
            }
            if (to == header.size()) {
                return;
            }
            from = to + 1;
        }
    }

    void schemesInText() {
        if (!holds(u"bearer") && !holds(u"basic") && !holds(u"token") && !holds(u"digest")) {
            return;
        }
        for (const auto& match : Patterns::get().scheme.matches(text_)) {
            const Utf16Range word = match.range(1);
            if (const auto credential =
                    credentialAfter(text_.substr(word.location, word.length), word.end(), true)) {
                add({word.location, credential->end() - word.location}, *credential);
            }
        }
    }

    // The credential a blank after a scheme word that ends at `at`; in running text only one that looks
    // made.
    std::optional<Utf16Range> credentialAfter(std::u16string_view scheme, std::size_t at, bool inText) const {
        const std::size_t from = afterBlanks(text_, at);
        if (from == at || from == text_.size() || Text::isLineBreak(text_[from])) {
            return std::nullopt;
        }
        if (lowercased(scheme) == u"digest") {
            if (const auto parameters =
                    Patterns::get().digestParameters.firstMatch(text_.substr(from, lineEnd(from) - from))) {
                return Utf16Range{from, parameters->range().length};
            }
        }
        const std::size_t end = valueEnd(from, {});
        if (end == from || (inText && !isCredential(text_.substr(from, end - from)))) {
            return std::nullopt;
        }
        return Utf16Range{from, end - from};
    }

    // The end of a value from `at` as far as `reach` takes it: a bare run ends at white space, a
    // quotation mark or the separator of the next pair ("&page=2"), without the signs that close or end
    // a sentence after it; the rest of a line ends at the line's end, the bracket's close or the next
    // pair (", Session ID: "), without blanks and the signs that end a sentence.
    std::size_t valueEnd(std::size_t at, Reach reach) const {
        const auto& patterns = Patterns::get();
        std::size_t end = at;
        while (end < text_.size()) {
            const char16_t unit = text_[end];
            if (reach.restOfLine ? Text::isLineBreak(unit) || unit == reach.closer
                                 : isSpaceUnit(unit) || isQuote(unit)) {
                break;
            }
            const bool pairSeparator =
                std::u16string_view(u"&,;|，；").find(unit) != std::u16string_view::npos;
            const Regex& next = reach.restOfLine ? patterns.nextSpacedPair : patterns.nextPair;
            if (pairSeparator && next.hasMatch(ahead(end + 1))) {
                break;
            }
            // Running text of pairs: the next key and its sign a blank away ("tokens: 12 token_type=").
            if (reach.restOfLine && isBlankUnit(unit) && patterns.nextPair.hasMatch(ahead(end + 1))) {
                break;
            }
            ++end;
        }
        const std::u16string_view signs = reach.restOfLine ? u" \t.,;:" : u".,;:)]}>";
        const std::size_t kept = text_.substr(at, end - at).find_last_not_of(signs);
        return kept == std::u16string_view::npos ? at : at + kept + 1;
    }

    struct Close {
        std::size_t end;  // after the closing bracket, or the text's end
        std::size_t open; // the brackets still open at the text's end
    };
    // Where the bracket `depth` levels deep from `at` closes, brackets inside quotes not counted.
    Close closingBracket(std::size_t at, std::size_t depth) const {
        std::optional<char16_t> quote;
        for (std::size_t end = at; end < text_.size(); ++end) {
            const char16_t unit = text_[end];
            if (quote) {
                if (unit == u'\\') {
                    ++end;
                } else if (unit == *quote) {
                    quote.reset();
                }
            } else if (unit == u'"' || unit == u'\'') {
                quote = unit;
            } else if (bracketCloser(unit)) {
                ++depth;
            } else if (unit == u')' || unit == u']' || unit == u'}') {
                if (--depth == 0) {
                    return {end + 1, 0};
                }
            }
        }
        return {text_.size(), depth};
    }

    // A value that starts at `at`: quoted, a bracket or an object, bare (with the credential after a
    // scheme word, a code in groups), or as far as `reach` takes it.
    std::optional<Value> valueAt(std::size_t at, Reach reach) {
        if (Patterns::get().placeholderFirst.hasMatch(text_.substr(at, lookAhead))) {
            return std::nullopt;
        }
        const char16_t first = text_[at];
        if (const auto closer = quoteCloser(first)) {
            std::size_t end = at + 1;
            while (end < text_.size() && text_[end] != *closer && !Text::isLineBreak(text_[end])) {
                end += text_[end] == u'\\' ? 2 : 1;
            }
            end = std::min(end, text_.size());
            const bool closed = end < text_.size() && text_[end] == *closer;
            return Value{{at + 1, end - at - 1}, end + (closed ? 1 : 0)};
        }
        // An escaped quotation mark: the value is read where the escapes are taken back.
        if (first == u'\\') {
            return std::nullopt;
        }
        if (bracketCloser(first)) {
            const auto close = closingBracket(at, 0);
            openObject_ = std::max(openObject_, close.open);
            return Value{{at, close.end - at}, close.end, true};
        }
        const std::size_t bare = valueEnd(at, {});
        const std::u16string_view word = text_.substr(at, bare - at);
        if (schemes().contains(lowercased(word))) {
            if (const auto credential = credentialAfter(word, bare, false)) {
                return Value{{at, credential->end() - at}, credential->end(), false, true};
            }
        }
        std::size_t end = bare;
        if (const auto group = codeGroupEnd(text_, at)) {
            end = std::max(end, *group);
        }
        if (reach.restOfLine) {
            const std::size_t rest = valueEnd(at, reach);
            // A made run a clause follows of words that hold nothing made is the value alone: "4821,
            // valid for 10 minutes".
            const bool clause =
                end < rest && (text_[end] == u',' || text_[end] == u';' ||
                               (text_[end] == u'.' && end + 1 < rest && text_[end + 1] == u' '));
            const bool cut =
                clause && SecretValues::looksMade(text_.substr(at, end - at)) &&
                !SecretValues::holdsSecret(text_.substr(end + 1, rest - end - 1), SecretWords::Kind::made);
            end = cut ? end : std::max(end, rest);
        }
        return Value{{at, end - at}, end};
    }

    // A key that means a secret: the range of its words, and what it means.
    struct Key {
        Utf16Range range;
        std::size_t whole; // where it starts with its quotes
        SecretWords::Meaning meaning;
    };

    // The secret's key that ends before `at` (blanks between): quoted as a whole, a subscript's, or as
    // SecretWords::keyEndingAt reads it. A word after "=" or ":" is a value, not a part of the key
    // ("token_type=bearer expires_in=").
    std::optional<Key> secretKeyBefore(std::size_t at, SecretWords::After after) const {
        std::u16string_view before = text_.substr(0, at);
        while (!before.empty() && isSpaceUnit(before.back())) {
            before.remove_suffix(1);
        }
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
            const auto meaning = SecretWords::ofKey(before.substr(open + 1));
            if (!meaning.secret) {
                return std::nullopt;
            }
            return Key{{open + 1, before.size() - open - 1}, open, meaning};
        }
        if (const auto key = SecretWords::keyEndingAt(before, after)) {
            return Key{{key->start, before.size() - key->start}, key->start, key->meaning};
        }
        // A key a line wrap cut, whose first words the text read before ended with: only words stand
        // before the sign.
        if (previousTail_.empty() || before.size() > lookAhead ||
            !std::ranges::all_of(before, [](char16_t unit) {
                return unit == u' ' || SecretWords::keyRunStart(std::u16string_view(&unit, 1)) == 0;
            })) {
            return std::nullopt;
        }
        const std::u16string joined = previousTail_ + u'\n' + std::u16string(before);
        const auto key = SecretWords::keyEndingAt(joined, after);
        if (!key || key->start > previousTail_.size()) {
            return std::nullopt;
        }
        return Key{{0, before.size()}, 0, key->meaning};
    }

    // Whether the key that starts at `keyStart` begins its line: what stands before it is the time,
    // marks of warning and the area of a log line at the most.
    bool beginsLine(std::size_t keyStart) const {
        const std::size_t start = lineStart(keyStart);
        return keyStart - start <= lookAhead &&
               Patterns::get().lineStart.hasMatch(text_.substr(start, keyStart - start));
    }

    // Whether a value after the key that starts at `keyStart` is the postal code of an address: the
    // address's parts stand before the key, on its line or the line before ("12 MG Road, Bengaluru,
    // Karnataka, PIN: 560001"), or after the code ("PIN: 110001, New Delhi, Delhi").
    bool isAddressCode(platform::Utf16Range value, std::size_t keyStart) const {
        const std::size_t end = value.location + value.length;
        const std::u16string_view after =
            Text::trimmed(text_.substr(end, lineEnd(end) - std::min(end, lineEnd(end))));
        return isPostalCode(text_.substr(value.location, value.length)) &&
               (followsAddress(keyStart) || (after.starts_with(u',') && isAddress(after.substr(1))));
    }

    bool followsAddress(std::size_t keyStart) const {
        const std::size_t start = lineStart(keyStart);
        std::u16string_view before = text_.substr(start, keyStart - start);
        before = before.substr(0, withoutTrailingBlanks(before));
        if (before.ends_with(u',')) {
            before.remove_suffix(1);
        } else if (before.empty() && start > 0) {
            before = text_.substr(lineStart(start - 1), start - 1 - lineStart(start - 1));
        } else if (before.empty()) {
            before = previousLine_;
        } else {
            return false;
        }
        return isAddress(before);
    }

    // Two or more parts a comma parts that read as names of places: capitalised words and numbers.
    static bool isAddress(std::u16string_view text) {
        std::size_t parts = 0;
        for (std::size_t from = 0; from <= text.size();) {
            const std::size_t to = std::min(text.find(u',', from), text.size());
            if (!isPlaceName(Text::trimmed(text.substr(from, to - from)))) {
                return false;
            }
            ++parts;
            from = to + 1;
        }
        return parts >= 2;
    }

    static bool isPlaceName(std::u16string_view part) {
        if (part.empty() || part.size() > 60 || part.find_first_of(u":=") != std::u16string_view::npos) {
            return false;
        }
        bool wordStart = true;
        for (const char16_t unit : part) {
            if (unit == u' ') {
                wordStart = true;
                continue;
            }
            if (wordStart && !Text::isUppercase(unit) && !Text::isDecimalDigit(unit)) {
                return false;
            }
            wordStart = false;
        }
        return true;
    }

    static bool isPostalCode(std::u16string_view value) {
        return !value.empty() && std::ranges::all_of(value, [](char16_t unit) {
            return Text::isDecimalDigit(unit) || unit == u' ' || unit == u'-';
        });
    }

    // Every "=", ":", "=>" and ":=" after a secret's key.
    void pairs() {
        std::vector<std::size_t> brackets; // the brackets open on the line
        std::optional<std::size_t> areaEnd;
        for (std::size_t at = 0; at < text_.size(); ++at) {
            const char16_t unit = text_[at];
            if (at == 0 || Text::isLineBreak(text_[at - 1])) {
                brackets.clear();
                const auto area = Patterns::get().slashedArea.firstMatch(ahead(at));
                areaEnd = area ? std::optional(at + area->range().end()) : std::nullopt;
            }
            if (bracketCloser(unit)) {
                brackets.push_back(at);
            } else if (!brackets.empty() && unit == bracketCloser(text_[brackets.back()])) {
                brackets.pop_back();
            }
            if (!isSign(unit) || at == areaEnd) {
                continue;
            }
            const auto signEnd = separatorAt(at);
            if (!signEnd) {
                continue;
            }
            if (const auto key = secretKeyBefore(at, SecretWords::After::sign)) {
                const std::optional<char16_t> closer =
                    brackets.empty() ? std::nullopt : bracketCloser(text_[brackets.back()]);
                valueAfter(at, *signEnd, *key, closer);
            }
        }
    }

    // The end of the sign that starts at `at`: not "==" or "::". A comparison's "!=", "<=" or ">=" has
    // no key right before it.
    std::optional<std::size_t> separatorAt(std::size_t at) const {
        const std::u16string_view rest = text_.substr(at, 2);
        if (rest == u"==" || rest == u"::") {
            return std::nullopt;
        }
        return at + (rest == u"=>" || rest == u":=" ? 2 : 1);
    }

    // The value after a secret's key and its sign; one that is not on this line is on the next. A whole
    // number after a key that names many is their count. The rest of the line goes after a key's ": ",
    // after the " = " of a key of what a person types that begins its line, and after any sign of a
    // passphrase's key.
    void valueAfter(std::size_t sign, std::size_t at, const Key& key, std::optional<char16_t> closer) {
        const std::size_t blanksEnd = afterBlanks(text_, at);
        if (blanksEnd == text_.size() || Text::isLineBreak(text_[blanksEnd])) {
            valueOnNextLine(key, blanksEnd);
            return;
        }
        if (blanksEnd > at && Patterns::get().keyAndEquals.hasMatch(ahead(blanksEnd))) {
            return;
        }
        const bool blank = blanksEnd > at;
        const bool colon = text_[at - 1] == u':' || text_[at - 1] == u'：';
        const bool equals = text_[sign] == u'=' || text_[sign] == u'＝';
        // What a program makes has no blanks; what a person types may, as a configuration file's
        // "password = two words" holds it.
        const bool typed = key.meaning.kind != SecretWords::Kind::made;
        const Reach reach{(colon && (blank || text_[at - 1] == u'：')) ||
                              (equals && blank && typed && beginsLine(key.range.location)) ||
                              key.meaning.kind == SecretWords::Kind::phrase,
                          closer};
        if (const auto value = valueAt(blanksEnd, reach)) {
            take(key, *value);
        }
    }

    void valueOnNextLine(const Key& key, std::size_t lineEndAt) {
        std::size_t next = lineEndAt;
        while (next < text_.size() && (isSpaceUnit(text_[next]))) {
            ++next;
        }
        if (next == text_.size()) {
            endsWithKey_ = true;
            return;
        }
        if (const auto value = firstLineValue(next)) {
            take(key, *value);
        }
    }

    // A value after its key goes when it holds the secret the key names.
    void take(const Key& key, const Value& value) {
        const std::u16string_view text = text_.substr(value.range.location, value.range.length);
        if (!isMeaningful(text) || (key.meaning.many && SecretValues::isCount(text))) {
            return;
        }
        const bool secret = value.structure || value.credential ||
                            (SecretValues::holdsSecret(text, key.meaning.kind) &&
                             !isAddressCode(value.range, key.range.location));
        if (secret) {
            add({key.whole, value.end - key.whole}, value.range);
        }
    }

    // A secret's key in running text and its value, which goes alone, after a tab, or after a blank when
    // the value looks made, is quoted or stands in brackets ("password\thunter2", "pin 4821", "token
    // (sk-abc123)"), or what a person types to sign in and a made value after a word that joins them ("your
    // password is Xk9#mq2").
    void spacedValues() {
        for (std::size_t at = 1; at < text_.size(); ++at) {
            if (!isBlankUnit(text_[at]) || SecretWords::keyRunStart(text_.substr(0, at)) == at) {
                continue;
            }
            std::size_t from = afterBlanks(text_, at);
            if (from == text_.size() || isSign(text_[from])) {
                continue;
            }
            const bool tab = text_.substr(at, from - at).find(u'\t') != std::u16string_view::npos;
            auto value = spacedValueAt(from, tab);
            const bool joined = !value && !tab && (value = valueAfterCopula(from));
            if (!value || Patterns::get().keyAndEquals.hasMatch(ahead(from))) {
                continue;
            }
            const std::size_t runBegin = SecretWords::keyRunStart(text_.substr(0, at));
            if (runBegin > 0 && isSign(text_[runBegin - 1])) {
                continue; // the run is itself a value
            }
            // A word that joins a key and its value stands where a sign would.
            const auto key =
                secretKeyBefore(at, joined ? SecretWords::After::sign : SecretWords::After::blank);
            const std::u16string_view text = text_.substr(value->range.location, value->range.length);
            if (!key || (key->meaning.many && SecretValues::isCount(text)) ||
                isAddressCode(value->range, key->range.location) ||
                (joined && key->meaning.kind == SecretWords::Kind::made)) {
                continue;
            }
            // Running text keeps its words: only the value goes.
            add(value->range, value->range);
        }
    }

    // A made value after a word that joins it to its key ("is", "lautet"), or a dash that does
    // ("пароль — hunter2").
    std::optional<Value> valueAfterCopula(std::size_t from) {
        std::size_t end = from;
        while (end < text_.size() && Text::isLetter(text_[end])) {
            ++end;
        }
        const bool dash = end == from && (text_[from] == u'—' || text_[from] == u'–');
        end += dash ? 1 : 0;
        // A joining word is a short one: "is", "lautet", "adalah".
        if (end == from || end - from > 8 || end == text_.size() || !isBlankUnit(text_[end])) {
            return std::nullopt;
        }
        const std::size_t valueStart = afterBlanks(text_, end);
        if (valueStart == text_.size()) {
            return std::nullopt;
        }
        auto value = spacedValueAt(valueStart, false);
        // Quoted, it goes when it looks made ("is \"hunter2\""); a quoted word is what a field holds or
        // needs ("is \"required\"").
        if (value && quoteCloser(text_[valueStart]) &&
            !SecretValues::looksMade(text_.substr(value->range.location, value->range.length))) {
            return std::nullopt;
        }
        if (!value || dash) {
            return value;
        }
        const std::u16string words[] = {SecretVocabulary::folded(text_.substr(from, end - from))};
        return SecretWords::inSentence(words, 0).copula ? value : std::nullopt;
    }

    std::optional<Value> spacedValueAt(std::size_t from, bool tab) {
        const char16_t first = text_[from];
        if (tab || quoteCloser(first)) {
            auto value = valueAt(from, {});
            if (value && !isMeaningful(text_.substr(value->range.location, value->range.length))) {
                return std::nullopt;
            }
            return value;
        }
        if (const auto closer = bracketCloser(first)) {
            const std::size_t close = text_.substr(0, lineEnd(from)).find(*closer, from);
            if (close == std::u16string_view::npos ||
                !SecretValues::looksMade(text_.substr(from + 1, close - from - 1))) {
                return std::nullopt;
            }
            return Value{{from, close + 1 - from}, close + 1};
        }
        if (const auto group = codeGroupEnd(text_, from)) {
            return Value{{from, *group - from}, *group};
        }
        const std::size_t end = valueEnd(from, {});
        const std::size_t wordEnd = std::min(text_.find_first_of(u" \t\n", from), text_.size());
        const bool aKey = std::ranges::any_of(text_.substr(end, wordEnd - end), isSign);
        const bool anOption = first == u'-' && from + 1 < text_.size() && Text::isLetter(text_[from + 1]);
        const std::u16string_view run = text_.substr(from, end - from);
        if (end == from || aKey || anOption || !SecretValues::looksMade(run) || !isMeaningful(run) ||
            Patterns::get().placeholderFirst.hasMatch(ahead(from))) {
            return std::nullopt;
        }
        return Value{{from, end - from}, end};
    }

    bool isSecretKey(Utf16Range key) const {
        return SecretWords::ofKey(text_.substr(key.location, key.length)).secret;
    }

    void options() {
        if (text_.find(u'-') == std::u16string_view::npos) {
            return;
        }
        for (const auto& match : Patterns::get().option.matches(text_)) {
            if (!isSecretKey(match.range(1))) {
                continue;
            }
            if (const auto value = valueAt(match.range().end(), {})) {
                if (isMeaningful(text_.substr(value->range.location, value->range.length))) {
                    add({match.range().location, value->end - match.range().location}, value->range);
                }
            }
        }
        for (const auto& match : Patterns::get().gluedPassword.matches(text_)) {
            const Utf16Range value = match.range(1);
            const std::u16string_view glued = text_.substr(value.location, value.length);
            if (quoteCloser(glued.front())) {
                if (const auto quoted = valueAt(value.location, {})) {
                    add({match.range().location, quoted->end - match.range().location}, quoted->range);
                }
            } else if (SecretValues::looksMade(glued)) {
                add(match.range(), value);
            }
        }
    }

    void elements() {
        if (text_.find(u"</") == std::u16string_view::npos) {
            return;
        }
        for (const auto& match : Patterns::get().element.matches(text_)) {
            if (isSecretKey(match.range(1))) {
                add(match.range(), match.range(2));
            }
        }
    }

    // The body of each private key's block, its marks with it; one its text does not end goes on.
    void privateKeys() {
        if (text_.find(u"PRIVATE KEY") == std::u16string_view::npos) {
            return;
        }
        const auto& patterns = Patterns::get();
        for (const auto& begin : patterns.privateKeyBegin.matches(text_)) {
            const std::size_t body = begin.range().end();
            const auto end = patterns.privateKeyEnd.firstMatch(text_.substr(body));
            const std::size_t bodyEnd = end ? body + end->range().location : text_.size();
            const std::size_t wholeEnd = end ? body + end->range().end() : text_.size();
            if (bodyEnd > body) {
                add({begin.range().location, wholeEnd - begin.range().location}, {body, bodyEnd - body});
            }
            inPrivateKey_ = !end;
        }
    }

    void urlPasswords() {
        if (text_.find(u"://") == std::u16string_view::npos) {
            return;
        }
        for (const auto& match : Patterns::get().urlPassword.matches(text_)) {
            add(match.range(1), match.range(1));
        }
    }

    std::u16string_view text_;
    std::u16string lowered_;      // the text in small letters, to find the words patterns need
    std::u16string previousLine_; // the last line of the text read before
    std::u16string previousTail_; // the words it ends with
    std::vector<std::size_t> lineStarts_;
    std::vector<Assignment> found_;
    bool endsWithKey_ = false;
    std::size_t openObject_ = 0;
    bool inPrivateKey_ = false;
};

// Whether a line may read otherwise once escapes are taken back.
bool mayBeEscaped(std::u16string_view line) {
    return line.find_first_of(u"\\%&") != std::u16string_view::npos;
}

} // namespace
} // namespace SecretAssignmentParts

std::vector<SecretAssignments::Assignment> SecretAssignments::read(std::u16string_view text) {
    Open open = std::exchange(open_, {});
    using namespace SecretAssignmentParts;
    std::vector<Assignment> found = Scan(text).assignments(open);
    open_ = open;
    // The lines that read otherwise once escapes are taken back, each reading of them on its own.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        while (end < text.size() && !platform::Text::isLineBreak(text[end])) {
            ++end;
        }
        const std::u16string_view line = text.substr(start, end - start);
        if (mayBeEscaped(line)) {
            const auto views = SecretTextView::all(line);
            for (std::size_t i = 1; i < views.size(); ++i) {
                Open inView;
                for (const auto& assignment : Scan(views[i].text).assignments(inView)) {
                    const auto whole = views[i].inLine(assignment.whole);
                    const auto value = views[i].inLine(assignment.value);
                    found.push_back(
                        {{start + whole.location, whole.length}, {start + value.location, value.length}});
                }
                open_.value = open_.value || (inView.value && end == text.size());
            }
        }
        start = end + 1;
    }
    return found;
}

SecretAssignments::Replaced SecretAssignments::replaced(std::u16string_view text,
                                                        std::vector<platform::Utf16Range> ranges,
                                                        std::u16string_view replacement) {
    std::ranges::sort(ranges, {}, &platform::Utf16Range::location);
    Replaced result;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < ranges.size();) {
        const std::size_t start = ranges[i].location;
        std::size_t end = ranges[i].end();
        for (++i; i < ranges.size() && ranges[i].location <= end; ++i) {
            end = std::max(end, ranges[i].end());
        }
        result.text.append(text.substr(copied, start - copied)).append(replacement);
        result.taken.emplace_back(text.substr(start, end - start));
        copied = end;
    }
    result.text.append(text.substr(copied));
    return result;
}

} // namespace marlet
