#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {
class SpellChecker;
}

namespace marlet {

// Whether a word read off a window is a word of a language written in its script, by the
// dictionaries of the system's spelling service (hunspell's, as Marlet ships them): a word of one
// script that the look-alike repair would write in another is left as read unless these say so. A
// dictionary tells only of words of its language's letters: the Russian one cannot tell whether
// Ukrainian «ріка» is a word. None when no installed dictionary can tell, or the service is out.
class SpellingDictionaryWords {
public:
    explicit SpellingDictionaryWords(platform::SpellChecker& checker);

    std::optional<bool> operator()(std::string_view word, std::string_view script) const;

private:
    platform::SpellChecker& checker_;
    struct Dictionary {
        std::string language;
        std::string script;      // what its language is written in
        std::u32string alphabet; // its language's letters
    };
    // The installed dictionaries, read once.
    std::vector<Dictionary> dictionaries_;
};

} // namespace marlet
