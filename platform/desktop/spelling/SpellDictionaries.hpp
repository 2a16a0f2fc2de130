#pragma once

#include "platform/desktop/spelling/SpellRange.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace marlet::platform {

// hunspell with Debian's dictionaries, each loaded on its first use. It holds tens of megabytes of
// word tables, so only the spelling service process keeps one. Not thread-safe.
class SpellDictionaries {
public:
    explicit SpellDictionaries(std::string folder);
    ~SpellDictionaries();

    // The first misspelled word at or after `start`, wrapping to the beginning when asked; none
    // when every word is known or the language has no dictionary.
    SpellRange checkSpelling(std::string_view text, std::int64_t start, std::string_view language, bool wrap);
    // Corrections for the word in `range`, most likely first.
    std::vector<std::string> guesses(std::string_view text, SpellRange range, std::string_view language);

private:
    Hunspell* dictionary(std::string_view language);

    const std::string folder_;
    std::map<std::string, std::unique_ptr<Hunspell>, std::less<>> loaded_;
};

} // namespace marlet::platform
