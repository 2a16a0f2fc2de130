#pragma once

#include "platform/foundation/Regex.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The matching operations every cleanup stage shares. Patterns are compiled once per process through
// the platform's pattern cache; texts are UTF-16 and positions are UTF-16 ranges.
struct SmartCleanupRegex {
    using Regex = platform::Regex;
    using RegexMatch = platform::RegexMatch;
    // Returns the replacement for one match (the match refers to the text as it was given), or
    // nothing to leave the match as it stands.
    using Transform = std::function<std::optional<std::u16string>(const RegexMatch&, std::u16string_view)>;

    // Patterns come from fixed tables and escaped phrases, so a failure is a programming error and
    // stops the process.
    static Regex compile(std::string_view pattern, platform::RegexOptions options);
    static const Regex& wordExpression();
    // The phrases escaped and joined with "|", longest first so that a longer phrase wins over one
    // that starts it; "" for no phrases.
    static std::string alternation(std::vector<std::string> phrases);
    // A pattern that matches exactly what `alternation` matches, with the phrases' shared beginnings
    // factored out ("перв(?:ый|ое)"). The engine tries the alternatives of a flat alternation one
    // after another at every position; for the long word lists of lists and numbers the factored
    // form is several times faster. At one position only phrases that begin one another can match,
    // and the longer is still tried first.
    static std::string prefixTree(const std::vector<std::string>& phrases);
    static std::vector<std::u16string> words(std::u16string_view text);
    static std::u16string replacing(const Regex& expression, std::u16string_view text,
                                    std::u16string_view replacementTemplate);
    static std::u16string transformingMatches(const Regex& expression, std::u16string_view text,
                                              const Transform& transform);
};

} // namespace marlet
