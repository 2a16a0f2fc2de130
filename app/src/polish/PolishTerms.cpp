#include "polish/PolishTerms.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PunctuationMerge.hpp"

#include <algorithm>
#include <vector>

namespace marlet::PolishTerms {

using platform::Text;

std::set<std::string, std::less<>> exceptions() {
    const auto stored = platform::Defaults::standard().stringArray(exceptionsKey);
    return stored ? std::set<std::string, std::less<>>(stored->begin(), stored->end())
                  : std::set<std::string, std::less<>>{};
}

void rememberExceptions(std::string_view text) {
    std::vector<std::string> usable;
    for (const auto& token : PunctuationMerge::words(text)) {
        std::string word = Text::lowercased(token.word);
        const auto scalars = Text::codePoints(word);
        if (Text::graphemeCount(word) >= 2 &&
            std::ranges::any_of(scalars, [](char32_t c) { return Text::isLetter(c); })) {
            usable.push_back(std::move(word));
        }
    }
    if (usable.empty()) {
        return;
    }
    auto stored = exceptions();
    const std::size_t before = stored.size();
    stored.insert(usable.begin(), usable.end());
    if (stored.size() == before) {
        return;
    }
    (void)platform::Defaults::standard().set(exceptionsKey,
                                             platform::Defaults::Array(stored.begin(), stored.end()));
    Log::write("polish/undo: remembered " + Log::userText(Text::joined(usable, ", ")) +
               " — will not correct again");
}

} // namespace marlet::PolishTerms
