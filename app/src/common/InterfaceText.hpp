#pragma once

#include "common/Localization.hpp"
#include "common/V4Text.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace marlet {

// A text a person reads, held as what makes it until it is shown: a `V4Text`, an entry of the table
// "Localizable" with what fills its format's places, or words shown as they stand in every language
// (a name, a path, what a server or the person wrote). `resolved` puts it into the interface
// language in force when it is read, so a dialog, notice or title held across a change of language
// reads in the new one as soon as it is drawn again. Any thread.
class InterfaceText {
public:
    // What fills one place of a table format: words as they stand, a whole number, or a text of its
    // own, put into the same language as the format.
    class Fill {
    public:
        Fill(std::string words) : value_(std::move(words)) {}
        Fill(const char* words) : value_(std::string(words)) {}
        template <std::integral N>
        requires(!std::same_as<N, bool> && !std::same_as<N, char>) Fill(N number)
            : value_(static_cast<std::int64_t>(number)) {}
        Fill(const InterfaceText& text) : value_(std::make_shared<const InterfaceText>(text)) {}
        Fill(const V4Text& text) : Fill(InterfaceText(text)) {}
        Fill(const TableText& text) : Fill(InterfaceText(text)) {}

        FormatArgument resolved() const;
        bool operator==(const Fill& other) const;

    private:
        std::variant<std::string, std::int64_t, std::shared_ptr<const InterfaceText>> value_;
    };

    // No text: reads as nothing.
    InterfaceText() = default;
    // Out of line: g++ 12 takes a variant moved inline for one it may read uninitialized.
    InterfaceText(const InterfaceText& other);
    InterfaceText(InterfaceText&& other) noexcept;
    InterfaceText& operator=(const InterfaceText& other);
    InterfaceText& operator=(InterfaceText&& other) noexcept;
    ~InterfaceText();
    InterfaceText(V4Text text) : source_(std::move(text)) {}
    InterfaceText(TableText text) : source_(Entry{text, {}}) {}
    // The entry's text as a format ("%1$@", "%d" ...) filled in order by `fills`.
    InterfaceText(TableText format, std::vector<Fill> fills) : source_(Entry{format, std::move(fills)}) {}
    // Words the program does not know in other languages, shown as they stand in every one.
    static InterfaceText verbatim(std::string words);
    // A value written out by `write` in the interface language in force each time it is read (a
    // count with its language's grouping, a size); equal only to its own copies.
    static InterfaceText written(std::function<std::string()> write);

    // The same text with its first character upper-cased by the interface language's rules, as it
    // reads at the start of a sentence.
    InterfaceText withCapital() const;
    // The same text upper-cased whole by the interface language's rules, as a caption shows it.
    InterfaceText uppercased() const;

    // The text in the interface language in force.
    std::string resolved() const;
    // Whether it is no text at all (no words, no table entry).
    bool empty() const;

    // Out of line for the same reason as the copies.
    bool operator==(const InterfaceText&) const;

private:
    struct Entry {
        TableText format;
        std::vector<Fill> fills;
        bool operator==(const Entry&) const = default;
    };
    struct Words {
        std::string value;
        bool operator==(const Words&) const = default;
    };
    struct Written {
        std::shared_ptr<const std::function<std::string()>> write;
        bool operator==(const Written&) const = default;
    };

    std::variant<Words, V4Text, Entry, Written> source_;
    enum class Case { asWritten, capital, upper };
    Case case_ = Case::asWritten;
};

// Each text in the interface language in force, in order.
std::vector<std::string> resolved(const std::vector<InterfaceText>& texts);

} // namespace marlet
