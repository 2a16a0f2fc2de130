#pragma once

#include <set>
#include <string>

namespace marlet {

// Whether layout correction can work on this machine: a keyboard layout of a supported non-Latin
// language (a Russian layout or a language pack's) is enabled. The answer is cached under a lock
// and dropped when the enabled input sources change.
namespace TypingFixLanguages {

using SourceIDs = std::set<std::string, std::less<>>;

// Every enabled input source, asked of the system at each call.
SourceIDs enabledSourceIDs();
// True when MARLET_NO_CYRILLIC_LAYOUT is "1".
bool isDisabledByEnvironment();
bool isAvailable();
// Drops the cached answer; the next `isAvailable` reads the system again.
void invalidate();

} // namespace TypingFixLanguages
} // namespace marlet
