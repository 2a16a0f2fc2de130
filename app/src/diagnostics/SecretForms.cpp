#include "diagnostics/SecretForms.hpp"

#include "diagnostics/SecretUnits.hpp"

#include <algorithm>

namespace marlet::SecretForms {

namespace {

// What each ASCII unit is among the pairs, looked up once per unit: a text is read unit by unit.
struct AsciiPairs {
    char16_t bracketCloser[128] = {};
    bool bracketClosing[128] = {};
    char16_t quoteCloser[128] = {};
    bool quote[128] = {};
};
constexpr AsciiPairs asciiPairs = [] {
    AsciiPairs table;
    for (const Pair& pair : brackets) {
        table.bracketCloser[pair.opener] = pair.closer;
        table.bracketClosing[pair.closer] = true;
    }
    for (const Pair& pair : quotes) {
        if (pair.opener < 128) {
            table.quoteCloser[pair.opener] = pair.closer;
            table.quote[pair.opener] = true;
        }
        if (pair.closer < 128) {
            table.quote[pair.closer] = true;
        }
    }
    return table;
}();

} // namespace

std::optional<char16_t> bracketCloser(char16_t opener) {
    if (opener < 128 && asciiPairs.bracketCloser[opener] != 0) {
        return asciiPairs.bracketCloser[opener];
    }
    return std::nullopt;
}

bool isBracketCloser(char16_t unit) {
    return unit < 128 && asciiPairs.bracketClosing[unit];
}

std::optional<char16_t> quoteCloser(char16_t opener) {
    if (opener < 128) {
        return asciiPairs.quoteCloser[opener] != 0 ? std::optional(asciiPairs.quoteCloser[opener])
                                                   : std::nullopt;
    }
    for (const Pair& pair : quotes) {
        if (pair.opener == opener) {
            return pair.closer;
        }
    }
    return std::nullopt;
}

bool isQuote(char16_t unit) {
    if (unit < 128) {
        return asciiPairs.quote[unit];
    }
    return std::ranges::any_of(
        quotes, [unit](const Pair& pair) { return pair.opener == unit || pair.closer == unit; });
}

bool isSignUnit(char16_t unit) {
    return unit == u'=' || unit == u':' || unit == u'＝' || unit == u'：';
}

std::optional<Sign> signAt(std::u16string_view text, std::size_t at) {
    const std::u16string_view rest = text.substr(at, 2);
    if (rest == u"==" || rest == u"::") {
        return std::nullopt;
    }
    for (const Sign& sign : signs) {
        if (rest.starts_with(sign.text)) {
            return sign;
        }
    }
    return std::nullopt;
}

namespace {

bool equalsIgnoringAsciiCase(std::u16string_view text, std::u16string_view lowercase) {
    return text.size() == lowercase.size() && std::ranges::equal(text, lowercase, [](char16_t a, char16_t b) {
               return (a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a - u'A' + u'a') : a) == b;
           });
}

} // namespace

const Scheme* schemeNamed(std::u16string_view word) {
    for (const Scheme& scheme : schemes) {
        if (equalsIgnoringAsciiCase(word, scheme.word)) {
            return &scheme;
        }
    }
    return nullptr;
}

const Option* optionNamed(std::u16string_view name) {
    for (const Option& option : options) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

bool isBlockIndicator(std::u16string_view rest) {
    while (!rest.empty() && nodeProperties.find(rest.front()) != std::u16string_view::npos) {
        while (!rest.empty() && !SecretUnits::isBlank(rest.front())) {
            rest.remove_prefix(1);
        }
        while (!rest.empty() && SecretUnits::isBlank(rest.front())) {
            rest.remove_prefix(1);
        }
    }
    if (rest.empty() || blockIndicators.find(rest.front()) == std::u16string_view::npos) {
        return false;
    }
    std::size_t end = 1;
    while (end < rest.size() && end <= 2 && blockModifiers.find(rest[end]) != std::u16string_view::npos) {
        ++end;
    }
    std::u16string_view after = rest.substr(end);
    while (!after.empty() && SecretUnits::isBlank(after.front())) {
        after.remove_prefix(1);
    }
    return after.empty() || (after.front() == u'#' && end < rest.size() && SecretUnits::isBlank(rest[end]));
}

} // namespace marlet::SecretForms
