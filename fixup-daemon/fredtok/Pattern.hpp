#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet::tokenization {

// A byte range of a text and whether it matched the pattern.
struct PatternPiece {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool isMatch = false;
};

// What the file calls a pattern: {"String": literal} or {"Regex": an Oniguruma expression}.
class Pattern {
public:
    static Pattern literal(std::string text);
    static Pattern regex(const std::string& expression);
    static Pattern fromJson(const nlohmann::json& json);

    Pattern(Pattern&&) noexcept;
    Pattern& operator=(Pattern&&) noexcept;
    ~Pattern();

    // Every non-overlapping match, leftmost first, as pieces that cover the whole text in order.
    std::vector<PatternPiece> pieces(std::string_view text) const;
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    struct Regex;
    Pattern() = default;
    std::vector<std::pair<std::size_t, std::size_t>> matches(std::string_view text) const;

    std::string literal_;
    std::unique_ptr<Regex> regex_;
};

} // namespace marlet::tokenization
