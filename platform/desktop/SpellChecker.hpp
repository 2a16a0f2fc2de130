#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace marlet::platform {

// The system spelling checker, answered by hunspell with Debian's dictionaries ("en_US", "ru_RU").
// Offsets and lengths count UTF-16 units.
class SpellChecker {
public:
    static constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

    struct Range {
        std::int64_t location = notFound;
        std::int64_t length = 0;
        bool operator==(const Range&) const = default;
    };

    explicit SpellChecker(std::string dictionaryFolder = "/usr/share/hunspell");
    ~SpellChecker();

    // The languages whose dictionaries are installed, in name order.
    std::vector<std::string> availableLanguages() const;
    // The first misspelled word at or after `start`, wrapping to the beginning when asked; location
    // notFound when every word is known or the language has no dictionary.
    Range checkSpelling(std::string_view text, std::int64_t start, std::string_view language, bool wrap);
    // Corrections for the word in `range`, most likely first.
    std::vector<std::string> guesses(std::string_view text, Range range, std::string_view language);

private:
    Hunspell* dictionary(std::string_view language);

    const std::string folder_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Hunspell>, std::less<>> loaded_;
};

} // namespace marlet::platform
