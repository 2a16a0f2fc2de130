/*
 * Turns a source string into a compiled whole-word pattern and keeps the result in a process-wide
 * map. A lookup first tries the map under a shared lock. On a miss the pattern is built with no
 * lock held, so a slow compile does not stall other threads, and is then stored under an exclusive
 * lock.
 */
#include "dictation/LearnedRulePattern.hpp"

#include "dictation/SpeechWords.hpp"
#include "platform/foundation/Text.hpp"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace marlet {
namespace {

using platform::Text;

struct LearnedPatternCache {
    std::shared_mutex mutex;
    std::map<std::string, std::shared_ptr<const LearnedRulePattern>, std::less<>> entries;
};

LearnedPatternCache& learnedPatternCache() {
    static LearnedPatternCache cache;
    return cache;
}

// The words of the source as whole words, any run of white space between them.
std::optional<platform::Regex> wholeWordsPattern(const std::vector<std::string>& parts) {
    if (parts.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> escaped;
    for (const auto& part : parts) {
        escaped.push_back(platform::Regex::escapedPattern(part));
    }
    // Lookarounds stand in for \b because \b needs a word character at the edge: a source such as
    // "c++" still matches before a space, while "cat" does not match inside "cats".
    const std::string pattern =
        "(?<![\\p{L}\\p{N}_])" + Text::joined(escaped, "\\s+") + "(?![\\p{L}\\p{N}_])";
    auto compiled = platform::Regex::compile(pattern, platform::RegexOptions::caseInsensitive);
    return compiled ? std::optional(std::move(*compiled)) : std::nullopt;
}

} // namespace

std::shared_ptr<const LearnedRulePattern> LearnedRulePattern::of(std::string_view source) {
    LearnedPatternCache& cache = learnedPatternCache();
    {
        std::shared_lock lock(cache.mutex);
        if (auto it = cache.entries.find(source); it != cache.entries.end()) {
            return it->second;
        }
    }
    const auto parts = SpeechWords::whitespaceSeparatedWords(source);
    auto pattern = wholeWordsPattern(parts);
    // Stays empty without a pattern, and mayMatch then answers true, so a true answer does not
    // prove that there is a pattern.
    std::u16string foldedFirstWord = pattern ? Text::caseFolded(Text::toUtf16(parts.front())) : u"";
    auto made = std::make_shared<const LearnedRulePattern>(
        LearnedRulePattern{std::move(pattern), std::move(foldedFirstWord), Text::lowercased(source),
                           Text::graphemeCount(source)});
    std::unique_lock lock(cache.mutex);
    // Callers that still hold a dropped entry keep it alive through their shared_ptr.
    if (cache.entries.size() >= limit) {
        cache.entries.clear();
    }
    // If another thread stored the same source meanwhile, its entry wins and this one is
    // discarded.
    return cache.entries.try_emplace(std::string(source), std::move(made)).first->second;
}

std::size_t LearnedRulePattern::cachedCount() {
    LearnedPatternCache& cache = learnedPatternCache();
    std::shared_lock lock(cache.mutex);
    return cache.entries.size();
}

} // namespace marlet
