/*
 * Turns stored text into replacement rules and runs them over recognised text. The stored text is
 * the source; the parsed rules are a cache that saving empties and the next reader fills under the
 * lock. Rules run in the order of their lines, each on the output of the one before, so an earlier
 * rule can feed a later one.
 */
#include "dictation/TextReplacements.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet::TextReplacements {
namespace {

struct Cache {
    std::mutex lock;
    // None means not parsed since the last save; an empty list means parsed, with no rules in it.
    std::optional<std::vector<Rule>> rules;
};

Cache& cache() {
    return platform::Platform::current().shared<Cache>();
}

std::string_view trimmedBlanks(std::string_view text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The phrase's words, split at any white space.
std::vector<std::string> words(std::string_view phrase) {
    std::vector<std::string> found;
    std::u32string word;
    for (char32_t c : platform::Text::codePoints(phrase)) {
        if (platform::Text::isWhitespace(c)) {
            if (!word.empty()) {
                found.push_back(platform::Text::toUtf8(word));
                word.clear();
            }
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) {
        found.push_back(platform::Text::toUtf8(word));
    }
    return found;
}

} // namespace

std::optional<std::string> storedText() {
    return platform::Defaults::standard().string(key);
}

void save(std::string_view text) {
    (void)platform::Defaults::standard().set(key, std::string(text));
    {
        // The text is stored before the cache is emptied: the other way round, a reader in between
        // could parse the old text and keep it.
        std::lock_guard guard(cache().lock);
        cache().rules.reset();
    }
    Log::write("Post-recognition replacements: " + std::to_string(parse(text).size()) + " rules");
}

std::optional<Rule> parseLine(std::string_view line) {
    line = trimmedBlanks(line);
    // Only the first "=" splits, so "a = b = c" replaces a with "b = c". An empty right side is
    // allowed and deletes the phrase, while an empty left side gives no rule.
    auto equals = line.find('=');
    if (line.empty() || line.starts_with('#') || equals == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view from = trimmedBlanks(line.substr(0, equals));
    if (from.empty()) {
        return std::nullopt;
    }
    return Rule{std::string(from), std::string(trimmedBlanks(line.substr(equals + 1)))};
}

std::vector<Rule> parse(std::string_view text) {
    std::vector<Rule> parsed;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (auto rule = parseLine(line)) {
            parsed.push_back(std::move(*rule));
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return parsed;
}

// Returns a copy, so callers can go through it without the lock.
std::vector<Rule> rules() {
    std::lock_guard guard(cache().lock);
    if (!cache().rules) {
        cache().rules = parse(storedText().value_or(""));
    }
    return *cache().rules;
}

std::string applyAll(std::string_view text) {
    std::string result(text);
    if (result.empty()) {
        return result;
    }
    for (const auto& rule : rules()) {
        // Qualified because a std::string argument also brings std::apply into an unqualified
        // lookup.
        result = TextReplacements::apply(rule, result);
    }
    return result;
}

// "new york" becomes new[\s.,]*york, which matches "New, York" and also "newyork". A letter, digit
// or underscore next to the phrase rules a match out, so "cat" leaves "concatenate" alone. One
// capital in the phrase makes the whole match case-sensitive.
std::string apply(const Rule& rule, std::string_view text) {
    auto pieces = words(rule.from);
    if (pieces.empty()) {
        return std::string(text);
    }
    std::string joined;
    for (const auto& word : pieces) {
        joined += (joined.empty() ? "" : "[\\s.,]*") + platform::Regex::escapedPattern(word);
    }
    auto options =
        containsUppercase(rule.from) ? platform::RegexOptions() : platform::RegexOptions::caseInsensitive;
    auto pattern = platform::Regex::compile("(?<![\\p{L}\\p{N}_])" + joined + "(?![\\p{L}\\p{N}_])", options);
    if (!pattern) {
        return std::string(text);
    }
    // Escaped so that template signs in the replacement are written as they are.
    auto replaced = pattern->replacingAll(text, platform::Regex::escapedTemplate(rule.to));
    return replaced ? *replaced : std::string(text);
}

bool containsUppercase(std::string_view text) {
    for (char32_t c : platform::Text::codePoints(text)) {
        if (platform::Text::isUppercase(c)) {
            return true;
        }
    }
    return false;
}

} // namespace marlet::TextReplacements
