#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// An interface text: its English text and its key in the strings table "V4", with the arguments
// that fill the key's "%@" places in a translation.
class V4Text {
public:
    explicit V4Text(std::string_view literal) : english_(literal), key_(literal) {}

    // Builds a text piece by piece: literals go into the English and the key (with "%" doubled in
    // the key), values and plural forms into the English and as "%@" into the key.
    class Interpolation {
    public:
        void appendLiteral(std::string_view literal);
        void appendInterpolation(std::string_view value);
        void appendInterpolation(std::int64_t count, std::string_view one, std::string_view other);
        V4Text text() &&;

    private:
        std::string english_;
        std::string key_;
        std::vector<std::string> arguments_;
    };

    const std::string& english() const { return english_; }
    const std::string& key() const { return key_; }
    const std::vector<std::string>& arguments() const { return arguments_; }

    // The text in the current interface language: the English for "en", else the key's translation
    // in "V4" with the arguments filled in, the English when there is none.
    std::string resolvedString() const;
    // The Russian text when the interface language is Russian, else the resolved text.
    static std::string preferringRussian(std::string_view russian, const V4Text& text);

private:
    V4Text(std::string english, std::string key, std::vector<std::string> arguments)
        : english_(std::move(english)), key_(std::move(key)), arguments_(std::move(arguments)) {}

    std::string english_;
    std::string key_;
    std::vector<std::string> arguments_;
};

// The text upper-cased by the case rules of the interface language (the dotted capital I of Turkish).
std::string uppercasedForInterface(std::string_view text);

} // namespace marlet
