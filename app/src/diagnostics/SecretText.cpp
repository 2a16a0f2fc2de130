/*
 * Cuts a text into tokens line by line and pairs its quotes and brackets, all in the constructor;
 * the lookups afterwards only search what it stored. Within a line the tokens come first, then the
 * quotes, then the brackets, because a bracket inside a quoted string must not pair. Quotes pair
 * on one line, while the stacks of open brackets live on from line to line. The text is held as a
 * view, so its units must outlive the object. The const lookups remember the last line and quote
 * pair found, so threads that share an object need a lock.
 */
#include "diagnostics/SecretText.hpp"

#include "diagnostics/SecretForms.hpp"
#include "diagnostics/SecretUnits.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace SecretTextCut {
namespace {

using Kind = SecretText::Kind;

Kind kindBeyondAscii(char16_t unit) {
    // The first test that fits decides the kind, so their order matters for a unit that belongs to
    // two classes.
    if (SecretUnits::isKeyUnit(unit)) {
        return Kind::word;
    }
    if (SecretUnits::isBlank(unit)) {
        return Kind::blank;
    }
    if (SecretForms::isSignUnit(unit)) {
        return Kind::sign;
    }
    if (SecretForms::bracketCloser(unit)) {
        return Kind::opener;
    }
    if (SecretForms::isBracketCloser(unit)) {
        return Kind::closer;
    }
    return SecretForms::isQuote(unit) ? Kind::quote : Kind::other;
}

// Each ASCII unit's kind, worked out as the text is compiled.
constexpr std::array<Kind, 128> asciiKinds = [] {
    std::array<Kind, 128> kinds{};
    for (char16_t unit = 0; unit < 128; ++unit) {
        const std::uint16_t classes = SecretUnits::detail::asciiClasses[unit];
        Kind kind = Kind::other;
        if ((classes & SecretUnits::keyUnit) != 0) {
            kind = Kind::word;
        } else if ((classes & SecretUnits::blank) != 0) {
            kind = Kind::blank;
        } else if (unit == u'=' || unit == u':') {
            kind = Kind::sign;
        }
        // Brackets and quotes are looked up after the classes and override them; a unit that no
        // pair holds keeps the kind it had.
        for (const auto& pair : SecretForms::brackets) {
            kind = unit == pair.opener ? Kind::opener : unit == pair.closer ? Kind::closer : kind;
        }
        for (const auto& pair : SecretForms::quotes) {
            kind = unit == pair.opener || unit == pair.closer ? Kind::quote : kind;
        }
        kinds[unit] = kind;
    }
    return kinds;
}();

Kind kindOf(char16_t unit) {
    return unit < 128 ? asciiKinds[unit] : kindBeyondAscii(unit);
}

int bracketKind(char16_t unit) {
    // The index found is also the index of the stack in open_, which cutLine uses unchecked, so
    // each bracket that kindOf knows has to be among these three pairs.
    for (int kind = 0; kind < 3; ++kind) {
        if (SecretForms::brackets[kind].opener == unit || SecretForms::brackets[kind].closer == unit) {
            return kind;
        }
    }
    return -1;
}

bool isAsciiQuote(char16_t unit) {
    // Only these quotes are paired. Other quotation marks still become quote tokens but have no
    // partner.
    return unit == u'"' || unit == u'\'' || unit == u'`';
}

} // namespace
} // namespace SecretTextCut

SecretText::SecretText(std::u16string_view text) : text_(text) {
    tokens_.reserve(text.size() / 3 + 1);
    lineStarts_.push_back(0);
    std::size_t start = 0;
    // The loop runs one past the last unit so that the last line, which has no break, is cut too;
    // an empty text has one empty line.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !SecretUnits::isLineBreak(text[at])) {
            continue;
        }
        cutLine(start, at);
        if (at < text.size()) {
            // The break's token follows its line's tokens, which keeps tokens_ in text order.
            // Positions are held in 32 bits, so a text has to be shorter than 2^32 units.
            tokens_.push_back(
                {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + 1), Kind::lineBreak});
            lineStarts_.push_back(at + 1);
        }
        start = at + 1;
    }
    // What the three stacks still hold after the last line was never closed. Each stack is in text
    // order, but the three joined are not, hence the sort.
    for (const auto& open : open_) {
        unclosedOpeners_.insert(unclosedOpeners_.end(), open.begin(), open.end());
    }
    std::ranges::sort(unclosedOpeners_);
    // Pairs were added as their closers were met: "(a[b])" gives 2-4 before 0-5. closerOf needs
    // them by opener for its binary search, and openerOf needs the copy by closer.
    std::ranges::sort(brackets_, {}, &Pair::open);
    closersFirst_ = brackets_;
    std::ranges::sort(closersFirst_, {}, &Pair::close);
}

// One line's tokens, then its quotes and brackets paired.
void SecretText::cutLine(std::size_t start, std::size_t end) {
    // Marks where this line's tokens begin, so that the two passes below leave earlier lines
    // alone.
    const std::size_t first = tokens_.size();
    for (std::size_t at = start; at < end;) {
        const Kind kind = SecretTextCut::kindOf(text_[at]);
        std::size_t tokenEnd = at + 1;
        // Only words and blanks grow into runs: "a  ==" is a word, one blank token and two signs.
        if (kind == Kind::word || kind == Kind::blank) {
            while (tokenEnd < end && SecretTextCut::kindOf(text_[tokenEnd]) == kind) {
                ++tokenEnd;
            }
        }
        tokens_.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(tokenEnd), kind});
        at = tokenEnd;
    }
    const std::size_t quotesBefore = quotes_.size();
    std::optional<std::size_t> open;
    for (std::size_t index = first; index < tokens_.size(); ++index) {
        const std::size_t at = tokens_[index].begin;
        if (tokens_[index].kind != Kind::quote || !SecretTextCut::isAsciiQuote(text_[at])) {
            continue;
        }
        // While a quote is open, quotes of another kind are plain content. One still open at the
        // line's end adds no pair.
        if (!open) {
            // An apostrophe in a word is none: "it's".
            if (text_[at] != u'\'' || at == start || !SecretUnits::isLetterOrDigit(text_[at - 1])) {
                open = at;
            }
            continue;
        }
        // Counts the backslashes right before the quote, not going back past the opener. An odd
        // count escapes the quote; an even one is escaped backslashes, and the quote closes.
        std::size_t backslashes = 0;
        while (at - backslashes > *open + 1 && text_[at - backslashes - 1] == u'\\') {
            ++backslashes;
        }
        if (text_[at] == text_[*open] && backslashes % 2 == 0) {
            quotes_.push_back({static_cast<std::uint32_t>(*open), static_cast<std::uint32_t>(at)});
            open.reset();
        }
    }
    // The brackets outside the line's quotes.
    std::size_t quote = quotesBefore;
    for (std::size_t index = first; index < tokens_.size(); ++index) {
        const Token& token = tokens_[index];
        if (token.kind != Kind::opener && token.kind != Kind::closer) {
            continue;
        }
        // Tokens and quote pairs both run in text order, so this index only moves forward. In
        // `("(")` the pair 1-3 hides the bracket at 2, and the brackets at 0 and 4 pair.
        while (quote < quotes_.size() && quotes_[quote].close < token.begin) {
            ++quote;
        }
        if (quote < quotes_.size() && quotes_[quote].open < token.begin) {
            continue;
        }
        // Each kind has its own stack, so kinds do not block one another: "([)]" pairs 0 with 2
        // and 1 with 3.
        auto& stack = open_[SecretTextCut::bracketKind(text_[token.begin])];
        if (token.kind == Kind::opener) {
            stack.push_back(token.begin);
        } else if (stack.empty()) {
            unpairedClosers_.push_back(token.begin);
        } else {
            brackets_.push_back({stack.back(), token.begin});
            stack.pop_back();
        }
    }
}

// The forms ask about the line they read, one after another: the last line found is asked first.
std::size_t SecretText::lineIndex(std::size_t at) const {
    const auto holds = [&](std::size_t line) {
        return lineStarts_[line] <= at && (line + 1 == lineStarts_.size() || at < lineStarts_[line + 1]);
    };
    if (!holds(lastLine_)) {
        lastLine_ = static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at) -
                                             lineStarts_.begin()) -
                    1;
    }
    return lastLine_;
}

std::size_t SecretText::lineStart(std::size_t at) const {
    return lineStarts_[lineIndex(at)];
}

std::size_t SecretText::lineEnd(std::size_t at) const {
    const std::size_t line = lineIndex(at);
    return line + 1 == lineStarts_.size() ? text_.size() : lineStarts_[line + 1] - 1;
}

std::optional<std::size_t> SecretText::closerOf(std::size_t opener) const {
    const auto found = std::ranges::lower_bound(brackets_, opener, {}, &Pair::open);
    // The search gives the nearest opener at or after the position, so only an exact hit counts; a
    // quoted or unpaired bracket gives none.
    return found != brackets_.end() && found->open == opener ? std::optional<std::size_t>(found->close)
                                                             : std::nullopt;
}

std::optional<std::size_t> SecretText::openerOf(std::size_t closer) const {
    const auto found = std::ranges::lower_bound(closersFirst_, closer, {}, &Pair::close);
    return found != closersFirst_.end() && found->close == closer ? std::optional<std::size_t>(found->open)
                                                                  : std::nullopt;
}

// The quote pairs are asked about in text order, as the forms read on: the pair last found is asked
// first. Quotes do not nest, so the pairs are in order of their closers too.
std::size_t SecretText::lastQuoteOpenedAtOrBefore(std::size_t at) const {
    // Needs at least one pair, and `at` no earlier than the first opener; otherwise the
    // subtraction below would wrap. Both callers test this first.
    const auto holds = [&](std::size_t index) {
        return quotes_[index].open <= at && (index + 1 == quotes_.size() || at < quotes_[index + 1].open);
    };
    if (lastQuote_ >= quotes_.size() || !holds(lastQuote_)) {
        // Reading forward mostly moves to the next pair, so that one is tried before the binary
        // search.
        if (lastQuote_ + 1 < quotes_.size() && holds(lastQuote_ + 1)) {
            ++lastQuote_;
        } else {
            lastQuote_ = static_cast<std::size_t>(std::ranges::upper_bound(quotes_, at, {}, &Pair::open) -
                                                  quotes_.begin()) -
                         1;
        }
    }
    return lastQuote_;
}

std::optional<std::size_t> SecretText::quotePartner(std::size_t at) const {
    if (quotes_.empty() || at < quotes_.front().open) {
        return std::nullopt;
    }
    // No other pair can hold a quote at `at`: a closer stands after its own opener and before the
    // next pair's.
    const Pair& pair = quotes_[lastQuoteOpenedAtOrBefore(at)];
    if (pair.open == at) {
        return pair.close;
    }
    return pair.close == at ? std::optional<std::size_t>(pair.open) : std::nullopt;
}

std::optional<std::size_t> SecretText::quoteClosingAround(std::size_t at) const {
    if (quotes_.empty() || at <= quotes_.front().open) {
        return std::nullopt;
    }
    std::size_t index = lastQuoteOpenedAtOrBefore(at);
    // An opening quote is not inside the string it opens, so the pair before it is asked instead.
    if (quotes_[index].open == at) {
        if (index == 0) {
            return std::nullopt;
        }
        --index;
    }
    const Pair& pair = quotes_[index];
    // The closing quote counts as inside: for `"ab"` at 0, positions 1 to 3 give 3, while 0 and 4
    // give none.
    return pair.open < at && at <= pair.close ? std::optional<std::size_t>(pair.close) : std::nullopt;
}

} // namespace marlet
