#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The text operations behind the Dictionary page's lists. Word lists hold entries separated by line
// feeds or commas; a replacements text holds one "source = target" rule per line among comments and
// blank lines, which every operation leaves as they are. Pure functions: an index out of range
// changes nothing but the normalisation.
namespace V4WordList {

struct Rule {
    int line = 0; // the index among all lines of the text, the row's identity
    std::string source;
    std::string target;
    bool operator==(const Rule&) const = default;
};

// Spaces and tabs off both ends, as every entry and field of the lists is taken.
std::string_view trimmed(std::string_view text);
std::vector<std::string> entries(std::string_view text);
// Both give the remaining entries joined by line feeds.
std::string removing(int index, std::string_view text);
std::string appending(const std::string& entry, std::string_view text);
// The raw line out; nothing else is trimmed or normalised.
std::string removingLine(int index, std::string_view text);
// The rule of one line, or none when the line is a comment, holds no sign or has an empty source.
std::optional<Rule> parseRuleLine(int line, std::string_view text);
std::vector<Rule> parseRules(std::string_view text);
// The line of the first rule with this source (ignoring case) rewritten in place; else the rule
// appended after the text's trailing blank lines were dropped.
std::string settingReplacement(const std::string& source, const std::string& target, std::string_view text);

} // namespace V4WordList
} // namespace marlet
