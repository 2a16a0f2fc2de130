#pragma once

#include "dictation/cleanup/SmartCleanupLanguageProfile.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// The built-in rule pack: a Russian and an English profile.
struct SmartCleanupProfileRegistry {
    static const SmartCleanupProfile& russian();
    static const SmartCleanupProfile& english();
    // Russian, then English: the order in which both profiles' rules are tried.
    static const SmartCleanupProfiles& all();

    static SmartCleanupProfiles profilesWithID(const SmartCleanupProfiles& profiles, std::string_view code);
    // The profiles for a dictation's reported language: all without a code; otherwise the one
    // built-in profile of the code, and none when the text's script contradicts it.
    static SmartCleanupProfiles profilesFor(std::optional<std::string_view> languageCode,
                                            std::string_view text);
    static bool languageFits(std::string_view code, std::string_view text);
};

// A language setting reduced to its code: lower-cased and cut before the first "-" or "_".
std::string languageCode(std::string_view language);

} // namespace marlet
