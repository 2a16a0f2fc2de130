#include "layout/LanguagePairV2.hpp"

#include "layout/LayoutMaps.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutWordData.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

using platform::Text;

std::string lettersCore(std::string_view word) {
    std::vector<std::string> characters = LayoutText::characters(word);
    auto first = std::ranges::find_if(characters, LayoutText::isLetter);
    auto last = std::find_if(characters.rbegin(), characters.rend(), LayoutText::isLetter).base();
    std::string core;
    for (auto it = first; it < last; ++it) {
        core += *it;
    }
    return core;
}

// A twin that exists and is made of letters.
bool isLetterTwin(const std::optional<std::string>& twin) {
    return twin && LayoutText::isOnlyLetters(*twin);
}

DecisionResultV2 result(VerdictV2 verdict, std::string reason) {
    return {std::move(verdict), std::move(reason)};
}

} // namespace

LanguagePairV2 LanguagePairV2::russianEnglish(const LayoutWordData& words) {
    const LayoutWordData* held = &words;
    LanguagePairV2 pair;
    pair.first = "ru";
    pair.second = "en";
    pair.isWord = [held](std::string_view word, std::string_view language) -> std::optional<bool> {
        return held->isKnownWord(word, language, true);
    };
    pair.isShortWordCurated = [held](std::string_view word,
                                     std::string_view language) -> std::optional<bool> {
        return held->isKnownShortWord(word, language, true);
    };
    pair.convert = [](std::string_view word, std::string_view from, std::string_view to) {
        return LayoutMaps::convert(word, from, to);
    };
    pair.protectedPrefix = [held](std::string_view word, std::string_view language) {
        if (language != "ru") {
            return false;
        }
        auto beginnings =
            held->contents().livePrefixes.find(static_cast<std::int64_t>(LayoutText::characterCount(word)));
        return beginnings != held->contents().livePrefixes.end() && beginnings->second.contains(word);
    };
    return pair;
}

std::optional<std::string> LanguagePairV2::keysLanguage(const EvidenceModelV2& evidence) {
    std::optional<std::string> shared;
    bool disagree = false;
    for (const KeyEvidenceV2& key : evidence.keys) {
        if (!key.deliveredBy) {
            continue;
        }
        if (shared && *shared != *key.deliveredBy) {
            disagree = true;
        }
        shared = key.deliveredBy;
    }
    if (shared && !disagree) {
        return shared;
    }
    int latin = 0;
    int russian = 0;
    for (char32_t c : Text::codePoints(evidence.word)) {
        latin += (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ? 1 : 0;
        russian += (c >= U'\u0430' && c <= U'\u044F') || (c >= U'\u0410' && c <= U'\u042F') ||
                           c == U'\u0401' || c == U'\u0451'
                       ? 1
                       : 0;
    }
    if (latin == 0 && russian == 0) {
        return std::nullopt;
    }
    return latin > russian ? "en" : "ru";
}

DecisionResultV2 LanguagePairV2::decide(const EvidenceModelV2& evidence) const {
    const bool live = !evidence.boundary;
    std::string core = lettersCore(evidence.word);
    if (core.empty()) {
        return result(VerdictV2::keep(), "no-letter-core");
    }
    const auto length = static_cast<std::int64_t>(LayoutText::characterCount(core));
    std::optional<std::string> source = keysLanguage(evidence);
    if (!source) {
        return result(VerdictV2::keep(), "keys-silent");
    }
    std::string target;
    if (*source == first) {
        target = second;
    } else if (*source == second) {
        target = first;
    } else {
        return result(VerdictV2::keep(), "foreign-layout");
    }
    std::string lower = LayoutText::lowercased(core);
    if (isWord(lower, *source) == true) {
        return result(VerdictV2::keep(), "dict-current");
    }
    if (live && length >= calibrations.prefixVetoMinCore && protectedPrefix(lower, *source)) {
        return result(VerdictV2::deferToBoundary(), "r12-prefix-veto");
    }
    const std::optional<std::string>& pull = calibrations.capsPullsToward;
    if (pull && length >= calibrations.capsAbbrevMinLen && length <= calibrations.capsAbbrevMaxLen &&
        !notAllCapitals(core)) {
        std::optional<std::string> twin = convert(core, *source, target);
        if (isLetterTwin(twin)) {
            if (*source == *pull) {
                if (isShortWordCurated(LayoutText::lowercased(*twin), target) != true) {
                    return live ? result(VerdictV2::deferToBoundary(), "r39-caps-live-veto")
                                : result(VerdictV2::keep(), "r39-caps-keep");
                }
            } else if (isShortWordCurated(lower, *source) != true && !live) {
                return result(VerdictV2::convert(*pull), "r39-caps-rescue");
            }
        }
    }
    std::optional<std::string> twin = convert(core, *source, target);
    if (!isLetterTwin(twin) || isWord(LayoutText::lowercased(*twin), target) != true) {
        return live ? result(VerdictV2::deferToBoundary(), "no-evidence-yet")
                    : result(VerdictV2::keep(), "no-evidence");
    }
    if (evidence.start != WordStartV2::clean && length <= calibrations.shortTokenMaxLen) {
        return result(VerdictV2::keep(), "short-token-edit-gate");
    }
    if (live && length <= calibrations.shortTokenMaxLen) {
        return result(VerdictV2::deferToBoundary(), "short-core-awaits-boundary");
    }
    bool confirms = !calibrations.firstWordConfirms || *calibrations.firstWordConfirms == target;
    return result(VerdictV2::convert(target), confirms ? "dict-twin" : "dict-twin|tis-hold");
}

} // namespace marlet
