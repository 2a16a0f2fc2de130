/*
 * Parses and rewrites two kinds of list kept as plain text. Word lists pass through entries() and
 * come back normalised, one trimmed entry per line, while replacement rules are edited on the raw
 * lines so that untouched lines survive exactly. Both ways end in joined(). A rule remembers its
 * index among the raw lines, which ties parsing to later edits of the same text.
 */
#include "settingswindow/pages/V4WordList.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet::V4WordList {
namespace {

// Gives one line more than there are line feeds: "" is one empty line, and "a\n" is "a" and "".
// That makes joined(lines(text)) equal to the text.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        result.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return result;
        }
        start = end + 1;
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += i == 0 ? parts[i] : '\n' + parts[i];
    }
    return text;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // The second search can't fail, as the first found a character. For " a b " the ends are 1 and
    // 3, so the length is 3.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> entries(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    // In "a," the last round starts at 2, the size itself, and finds an empty piece that is
    // dropped; the start then moves past the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\n,", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (const std::string_view entry = trimmed(text.substr(start, end - start)); !entry.empty()) {
            result.emplace_back(entry);
        }
        start = end + 1;
    }
    return result;
}

// An index out of range still normalises: "a, b,,c" comes back as three lines.
std::string removing(int index, std::string_view text) {
    std::vector<std::string> list = entries(text);
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
        list.erase(list.begin() + index);
    }
    return joined(list);
}

std::string appending(const std::string& entry, std::string_view text) {
    std::vector<std::string> list = entries(text);
    // The entry goes in as given; one holding a comma or line feed would be read back as several.
    list.push_back(entry);
    return joined(list);
}

std::string removingLine(int index, std::string_view text) {
    std::vector<std::string> all = lines(text);
    if (index >= 0 && static_cast<std::size_t>(index) < all.size()) {
        all.erase(all.begin() + index);
    }
    return joined(all);
}

std::optional<Rule> parseRuleLine(int line, std::string_view text) {
    if (trimmed(text).starts_with('#')) {
        return std::nullopt;
    }
    // Signs at the very start belong to no piece; the target is all after the first sign that
    // follows, so it may itself begin with one.
    const std::size_t from = std::min(text.find_first_not_of('='), text.size());
    const std::size_t sign = text.find('=', from);
    // In "==a==b" the source is "a" and the target "=b". A line of signs alone finds no further
    // sign and gives no rule. "a=" gives none either, while "a= " gives a rule with an empty
    // target.
    if (sign == std::string_view::npos || sign + 1 == text.size()) {
        return std::nullopt;
    }
    const std::string_view source = trimmed(text.substr(from, sign - from));
    if (source.empty()) {
        return std::nullopt;
    }
    return Rule{line, std::string(source), std::string(trimmed(text.substr(sign + 1)))};
}

std::vector<Rule> parseRules(std::string_view text) {
    std::vector<Rule> rules;
    // Comments and blank lines are counted too, so a rule's line can be used directly as an index
    // in removingLine and settingReplacement.
    const std::vector<std::string> all = lines(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (auto rule = parseRuleLine(static_cast<int>(i), all[i])) {
            rules.push_back(std::move(*rule));
        }
    }
    return rules;
}

std::string settingReplacement(const std::string& source, const std::string& target, std::string_view text) {
    std::string line = source + " = " + target;
    std::vector<std::string> all = text.empty() ? std::vector<std::string>() : lines(text);
    const std::string folded = platform::Text::lowercased(source);
    // Only the first match is rewritten; later rules with the same source stay. Parsed sources are
    // trimmed but the argument is not, so it has to arrive trimmed to match.
    for (const Rule& rule : parseRules(text)) {
        if (platform::Text::lowercased(rule.source) == folded) {
            all[static_cast<std::size_t>(rule.line)] = std::move(line);
            return joined(all);
        }
    }
    // Setting c to d in "a = b\n\n" gives "a = b\nc = d", with no gap left between the rules.
    while (!all.empty() && trimmed(all.back()).empty()) {
        all.pop_back();
    }
    all.push_back(std::move(line));
    return joined(all);
}

} // namespace marlet::V4WordList
