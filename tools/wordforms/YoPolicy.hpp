#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tools {

// Which spellings of the Russian word forms are stored. The hunspell dictionary lists every word
// with ё twice, once with ё and once written with е (ёлка and елка, same flags). Stored are
// the ё-forms; an е-form only when it is a word of its own:
// - its dictionary line has other flags than its ё-twin (a paradigm of its own: шлем, совершенный),
// - or its word is on the list of е-words (все, небо, перед: same paradigm, other word),
// - or some other dictionary line produces it too (весла from весло beside вёсла).
// A ё-form whose е-writing the dictionary does not produce is an artefact of affix rules written
// for е (бельёа) and is dropped.
class YoPolicy {
public:
    // Dictionary words (lower case, with е) that are words of their own beside their ё-twins.
    explicit YoPolicy(std::set<std::string> yeWords);

    struct Split {
        std::vector<std::string> spellings; // lines whose forms are е-writings of ё-forms
        std::vector<std::string> words;     // every other line
    };
    // Dictionary lines ("word/FLAGS", single-character flags), without the count line.
    Split split(const std::vector<std::string>& lines) const;

    // The keys to store (default alphabet), from the expanded forms of the two parts.
    static std::set<std::string> select(const std::vector<std::string>& wordForms,
                                        const std::vector<std::string>& spellingForms);

private:
    std::set<std::string> yeWords_;
};

} // namespace marlet::tools
