#pragma once

#include "diagnostics/SecretAssignments.hpp"
#include "diagnostics/SecretForms.hpp"
#include "diagnostics/SecretText.hpp"
#include "diagnostics/SecretWords.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// One reading of one text: its tokens are walked once, and each token is offered to the forms that
// may begin at it (`tokenAt`), which find the key and where the value ends by the table of forms
// (SecretForms). Its pieces live by concern: the walk, the pairs, what a value holds and the fixed shapes
// here; where a value ends in SecretScanValues.cpp; the key before a sign in SecretScanKeys.cpp; running
// text, a command's options and markup in SecretScanText.cpp.
class SecretScan {
public:
    using Assignment = SecretAssignments::Assignment;
    using Open = SecretAssignments::Open;

    explicit SecretScan(std::u16string_view text);
    std::vector<Assignment> assignments(Open& open);

private:
    using Reach = SecretForms::Reach;
    using Token = SecretText::Token;
    using Kind = SecretText::Kind;
    using Utf16Range = platform::Utf16Range;

    // A value found, with the end of what goes with it (its closing quote) and whether it is a
    // structure of its own (a bracket, an object), which is the secret's whatever its words.
    struct Value {
        platform::Utf16Range range;
        std::size_t end;
        bool structure = false;
        bool credential = false; // the credential after a scheme: a secret by where it stands
        bool quoted = false;     // a literal in quotes
    };
    // A key that means a secret: the range of its words, where it starts with its quotes, what it
    // means and its words as written (those of a key the text before held, for a value it carried).
    struct Key {
        platform::Utf16Range range;
        std::size_t whole;
        SecretWords::Meaning meaning;
        std::u16string_view name;
    };

    // SecretScan.cpp
    void carried(Open& open);
    void carriedObject(Open::Object object);
    void carriedBlock(const Open::Block& block);
    void tokenAt(std::size_t index);
    void lineBegins(std::size_t at);
    void pairAt(std::size_t at);
    bool shellDefaultAt(const Key& key, std::size_t colon);
    void valueAfter(const SecretForms::Sign& sign, std::size_t at, const Key& key,
                    std::optional<char16_t> closer);
    void valueOnNextLine(const Key& key, std::size_t lineEndAt);
    void blockAfter(const Key& key, std::size_t lineEndAt);
    bool blockLine(std::size_t lineStart, std::size_t indent, const Key& key, bool first);
    void take(const Key& key, const Value& value);
    bool isReference(const Value& value, const Key& key) const;
    bool structureHoldsSecret(const Value& value) const;
    bool argumentsGoOn(std::size_t at) const;
    bool endsStatement(const Value& value) const;
    void add(platform::Utf16Range whole, platform::Utf16Range value);
    void fixedShapes();
    platform::Utf16Range wholeRun(platform::Utf16Range shape) const;
    std::u16string_view ahead(std::size_t at) const;
    std::u16string_view slice(platform::Utf16Range range) const {
        return text_.substr(range.location, range.length);
    }

    // SecretScanValues.cpp
    // `keyStart`: where the value's key starts, when it stands before the value on this text; a quote
    // that opened before it encloses the key, and its closer ends the value.
    std::optional<Value> valueAt(std::size_t at, Reach reach, std::optional<char16_t> closer = {},
                                 std::optional<std::size_t> keyStart = {});
    std::optional<Value> firstLineValue(std::size_t at);
    std::optional<Value> quotedAt(std::size_t quote, std::size_t keyStart) const;
    std::optional<Value> bracketedAt(std::size_t at);
    bool endsToken(std::size_t at) const;
    std::size_t valueEnd(std::size_t at, Reach reach, std::optional<char16_t> closer = {},
                         std::optional<std::size_t> keyStart = {}) const;
    std::size_t literalQuote(std::size_t at) const;
    std::optional<platform::Utf16Range> credentialAfter(std::u16string_view scheme, std::size_t at,
                                                        bool inText) const;
    std::size_t afterBlanks(std::size_t at) const;
    std::size_t afterSpace(std::size_t at) const;

    // SecretScanKeys.cpp
    std::optional<Key> secretKeyBefore(std::size_t at, SecretWords::After after) const;
    std::optional<Key> wrappedKeyBefore(std::u16string_view before, SecretWords::After after) const;
    bool beginsLine(std::size_t keyStart) const;
    std::optional<std::size_t> slashedAreaEnd(std::size_t lineStart) const;
    bool isAddressCode(platform::Utf16Range value, std::size_t keyStart) const;
    bool followsAddress(std::size_t keyStart) const;
    static std::u16string wordsAtTheEnd(std::u16string_view line);

    // SecretScanText.cpp
    void spacedAt(const Token& word, const Token& blank);
    std::optional<Value> spacedValueAt(std::size_t from, bool tab);
    std::optional<Value> valueAfterCopula(std::size_t from);
    void carriedCopula(const Open::Key& key);
    void wordAt(const Token& word);
    void schemeAt(const Token& word);
    void headerAt(const Token& word);
    void cookieValues(platform::Utf16Range range);
    void optionAt(const Token& word);
    void userOptionValue(std::size_t at);
    void elementAt(std::size_t at);
    void argumentsAt(std::size_t opener);
    void privateKeyAt(const Token& word);
    void urlPasswordAt(std::size_t colon);
    void credentialLineAt(std::size_t lineStart);
    bool isSecretKey(platform::Utf16Range key) const;

    std::u16string_view text_;
    SecretText tokens_;
    std::u16string previousLine_;           // the last line of the text read before
    std::u16string previousTail_;           // the words it ends with
    std::vector<std::size_t> lineBrackets_; // the brackets open on the line being walked
    std::optional<std::size_t> areaEnd_;    // the ":" after a log line's area, which no key is before
    std::vector<Assignment> found_;
    std::optional<Open::Key> endsWithKey_;
    std::optional<Open::Key> endsWithCopula_;
    std::optional<Open::Block> openBlock_;
    std::optional<Open::Object> openObject_;
    bool inPrivateKey_ = false;
};

} // namespace marlet
