#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marlet {

class LanguageBundle;

// An interface text: its English text and its key in the strings table "V4", with the arguments
// that fill the key's "%@" places in a translation. A translation is used whole or not at all: any
// fault (no bundle, no entry, placeholders that do not fit, a plural without its forms) shows the
// English text. A text's key is always a literal of the program (`V4Text("…")`, its context one too),
// so that every key the program can ask of the table is written in its sources.
class V4Text {
public:
    struct Text {
        std::string value;
        bool operator==(const Text&) const = default;
    };
    // Only the word form: a count to show is its own number argument.
    struct Plural {
        std::int64_t count = 0;
        std::string one;
        std::string other;
        bool operator==(const Plural&) const = default;
    };
    struct Number {
        std::int64_t value = 0;
        bool operator==(const Number&) const = default;
    };
    // The month of the date as in "in September" (the prepositional case in Russian).
    struct MonthIn {
        platform::Date date;
        bool operator==(const MonthIn&) const = default;
    };
    struct Nested {
        std::shared_ptr<const V4Text> text;
        bool operator==(const Nested& other) const { return *text == *other.text; }
    };
    using Argument = std::variant<Text, Plural, Number, MonthIn, Nested>;

    // What fills one "%@" place of a format (`filled`): a value shown as it stands, or a text of its
    // own; `plural`, `number` and `monthIn` make the other kinds.
    class Fill {
    public:
        Fill(std::string value);
        Fill(std::string_view value);
        Fill(const char* value);
        Fill(const V4Text& text);

    private:
        friend class V4Text;
        Fill(std::string english, Argument argument)
            : english_(std::move(english)), argument_(std::move(argument)) {}
        std::string english_;
        Argument argument_;
    };

    template <std::size_t N>
    explicit V4Text(const char (&literal)[N]) : V4Text(std::string_view(literal, N - 1)) {}

    // A text shown as it stands in every language, asked of no table (a name the program does not
    // know the words of).
    static V4Text verbatim(std::string text);

    // The word form for the count (in English `one` when its magnitude is 1), from the table's
    // "plural: one | other" entry in a translation.
    template <std::size_t A, std::size_t B>
    static Fill plural(std::int64_t count, const char (&one)[A], const char (&other)[B]) {
        return pluralOf(count, std::string_view(one, A - 1), std::string_view(other, B - 1));
    }
    // Decimal with grouping ("1,234" in English).
    static Fill number(std::int64_t value);
    // `english` is the caller's English month text for the date.
    static Fill monthIn(platform::Date date, std::string english);

    // This text as a format: its "%@" places filled in order by `fills`, "%%" a percent sign. The key
    // stays the format; fills of another count than the places are a fault.
    V4Text filled(std::vector<Fill> fills) const;

    const std::string& english() const { return english_; }
    const std::string& key() const { return key_; }
    const std::vector<Argument>& arguments() const { return arguments_; }

    // The same text under a key told apart by `context` (non-empty, without "%": a fault otherwise).
    template <std::size_t N> V4Text withContext(const char (&context)[N]) const {
        return contextual(std::string_view(context, N - 1));
    }

    // The text in `language` (a language or locale identifier). Any thread.
    std::string resolved(std::string_view language, const LanguageBundle* bundle = nullptr) const;
    // In the current interface language.
    std::string resolved() const;
    // An English source text with no arguments, in the current interface language.
    template <std::size_t N> static std::string localized(const char (&english)[N]) {
        return V4Text(english).resolved();
    }
    template <std::size_t N> std::string resolvedWithContext(const char (&context)[N]) const {
        return withContext(context).resolved();
    }
    // Whether a translation's placeholders use each of `argumentCount` arguments exactly once, all
    // "%@" and all sequential or all positional.
    static bool placeholdersFit(std::string_view translation, std::size_t argumentCount);

    bool operator==(const V4Text&) const = default;

private:
    explicit V4Text(std::string_view literal) : english_(literal), key_(literal) {}
    V4Text(std::string english, std::string key, std::vector<Argument> arguments)
        : english_(std::move(english)), key_(std::move(key)), arguments_(std::move(arguments)) {}
    static Fill pluralOf(std::int64_t count, std::string_view one, std::string_view other);
    V4Text contextual(std::string_view context) const;

    std::string english_;
    std::string key_;
    std::vector<Argument> arguments_;
};

// The text upper-cased by the case rules of the interface language (the dotted capital I of Turkish).
std::string uppercasedForInterface(std::string_view text);

} // namespace marlet
