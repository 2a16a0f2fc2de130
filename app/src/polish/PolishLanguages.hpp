#pragma once

#include <set>
#include <string>

namespace marlet::PolishLanguages {

// Whether an enabled keyboard input source has a language that polishing serves.
bool isAvailable();
// Whether the language registry gives any of these language codes the punctuation ability.
bool containsPolishLanguage(const std::set<std::string>& languages);

} // namespace marlet::PolishLanguages
