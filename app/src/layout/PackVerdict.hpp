#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The language packs' answer about one typed word.
struct PackVerdict {
    enum class Kind { convert, keep, pass };
    Kind kind = Kind::pass;
    std::string text;   // `convert`: the whole replacement token
    std::string to;     // `convert`: its language
    std::string reason; // `keep`: "digits", "abbreviation", "word as typed", "no reading is a word",
                        // "two different words"

    static PackVerdict convert(std::string text, std::string to) {
        return {Kind::convert, std::move(text), std::move(to), {}};
    }
    static PackVerdict keep(std::string reason) { return {Kind::keep, {}, {}, std::move(reason)}; }
    static PackVerdict pass() { return {}; }
    bool operator==(const PackVerdict&) const = default;
};

// The tests one judgement of readings uses, assembled by its caller.
struct PackDecision {
    std::function<bool(std::string_view word, std::string_view language, bool strict)> isWord;
    std::function<std::optional<std::string>(std::string_view text, std::string_view from,
                                             std::string_view to)>
        convert;
    std::function<bool(std::string_view character, std::string_view language)> soloWord;
    std::optional<std::string> preferredCyrillic;
    // (typed text, its language, reading, the reading's language); absent turns the twin rule off.
    std::function<bool(std::string_view, std::string_view, std::string_view, std::string_view)> twinWins;
};

} // namespace marlet
