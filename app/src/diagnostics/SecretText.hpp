#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace marlet {

// A text as the reading of a secret reads it, cut into its tokens once, with its lines and what pairs in
// it: the brackets of each kind at their depth over lines, outside quotes, and the quotes on their line.
// A quote pairs with the next one of its kind on its line, a backslash escaping; an apostrophe inside a
// word ("it's") is none.
class SecretText {
public:
    enum class Kind : std::uint8_t {
        word,      // a run of what keys are written of (SecretUnits::keyUnit)
        blank,     // spaces and tabs
        lineBreak, // one unit
        sign,      // "=", ":" and their fullwidth forms, each a token
        opener,    // "(", "[", "{"
        closer,    // ")", "]", "}"
        quote,     // any quotation mark
        other,     // any other unit, each a token
    };
    struct Token {
        std::uint32_t begin;
        std::uint32_t end;
        Kind kind;
    };

    explicit SecretText(std::u16string_view text);

    std::u16string_view text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    char16_t operator[](std::size_t at) const { return text_[at]; }
    const std::vector<Token>& tokens() const { return tokens_; }

    std::size_t lineStart(std::size_t at) const;
    // Where the line that holds `at` ends: its break, or the text's end.
    std::size_t lineEnd(std::size_t at) const;
    std::size_t lastLineStart() const { return lineStarts_.back(); }

    // The closer that pairs with the bracket at `opener`, or the opener the closer at `closer` pairs
    // with; none for a bracket that pairs with none in this text.
    std::optional<std::size_t> closerOf(std::size_t opener) const;
    std::optional<std::size_t> openerOf(std::size_t closer) const;
    // The closers this text has that pair with no opener of it, in text order, and the openers it
    // leaves open.
    const std::vector<std::size_t>& unpairedClosers() const { return unpairedClosers_; }
    const std::vector<std::size_t>& unclosedOpeners() const { return unclosedOpeners_; }

    // The quote that pairs with the one at `at`, before or after it.
    std::optional<std::size_t> quotePartner(std::size_t at) const;
    // The closing quote of the quoted string that `at` stands inside, when it stands inside one.
    std::optional<std::size_t> quoteClosingAround(std::size_t at) const;

private:
    struct Pair {
        std::uint32_t open;
        std::uint32_t close;
    };
    void cutLine(std::size_t start, std::size_t end);
    std::size_t lineIndex(std::size_t at) const;
    std::size_t lastQuoteOpenedAtOrBefore(std::size_t at) const;

    std::u16string_view text_;
    std::vector<Token> tokens_;
    std::vector<std::size_t> lineStarts_;
    std::vector<Pair> brackets_;     // by opener
    std::vector<Pair> closersFirst_; // the same, by closer
    std::vector<Pair> quotes_;       // by opener, which is by closer too: quotes do not nest
    std::vector<std::size_t> unpairedClosers_;
    std::vector<std::size_t> unclosedOpeners_;
    std::vector<std::uint32_t> open_[3]; // the openers still open, by kind
    mutable std::size_t lastLine_ = 0;
    mutable std::size_t lastQuote_ = 0;
};

} // namespace marlet
