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
// English text.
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

    explicit V4Text(std::string_view literal) : english_(literal), key_(literal) {}

    // Builds a text piece by piece: literals go into the English and the key (with "%" doubled in
    // the key), values into the English and as "%@" into the key.
    class Interpolation {
    public:
        void appendLiteral(std::string_view literal);
        void appendInterpolation(std::string_view value);
        // The English form for the count: `one` when its magnitude is 1.
        void appendInterpolation(std::int64_t count, std::string_view one, std::string_view other);
        // Decimal with grouping ("1,234" in English).
        void appendNumber(std::int64_t value);
        // `english` is the caller's English month text for the date.
        void appendMonthIn(platform::Date date, std::string_view english);
        void appendNested(const V4Text& text);
        V4Text text() &&;

    private:
        void append(std::string english, Argument argument);

        std::string english_;
        std::string key_;
        std::vector<Argument> arguments_;
    };

    const std::string& english() const { return english_; }
    const std::string& key() const { return key_; }
    const std::vector<Argument>& arguments() const { return arguments_; }

    // The same text under a key told apart by `context` (non-empty, without "%": a fault otherwise).
    V4Text withContext(std::string_view context) const;

    // The text in `language` (a language or locale identifier). Any thread.
    std::string resolved(std::string_view language, const LanguageBundle* bundle = nullptr) const;
    // In the current interface language.
    std::string resolvedString() const;
    // An English source text with no arguments, in the current interface language.
    static std::string localized(std::string_view english);
    std::string resolvedWithContext(std::string_view context) const;
    // The Russian text when the interface language is Russian, else the resolved text.
    static std::string preferringRussian(std::string_view russian, const V4Text& text);
    // Whether a translation's placeholders use each of `argumentCount` arguments exactly once, all
    // "%@" and all sequential or all positional.
    static bool placeholdersFit(std::string_view translation, std::size_t argumentCount);

    bool operator==(const V4Text&) const = default;

private:
    V4Text(std::string english, std::string key, std::vector<Argument> arguments)
        : english_(std::move(english)), key_(std::move(key)), arguments_(std::move(arguments)) {}

    std::string english_;
    std::string key_;
    std::vector<Argument> arguments_;
};

// The text upper-cased by the case rules of the interface language (the dotted capital I of Turkish).
std::string uppercasedForInterface(std::string_view text);

} // namespace marlet
