#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The person's replacement rules for recognised text, one "phrase = replacement" per line, applied
// as whole-word matches that let white space, periods and commas stand between the phrase's words.
namespace TextReplacements {

inline constexpr std::string_view key = "textReplacements";

struct Rule {
    std::string from;
    std::string to;
    bool operator==(const Rule&) const = default;
};

std::optional<std::string> storedText();
// Stores the text and takes its rules from the next recognised text on.
void save(std::string_view text);
std::vector<Rule> parse(std::string_view text);
std::optional<Rule> parseLine(std::string_view line);
// The stored rules, parsed once per save.
std::vector<Rule> rules();
std::string applyAll(std::string_view text);
std::string apply(const Rule& rule, std::string_view text);
bool containsUppercase(std::string_view text);

} // namespace TextReplacements
} // namespace marlet
