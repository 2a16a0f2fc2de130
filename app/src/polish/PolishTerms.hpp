#pragma once

#include <string_view>

namespace marlet {

// The work vocabulary of polish: terms that are words although no dictionary lists them.
namespace PolishTerms {

// Whether the lower-case word is a term or begins with one of the term stems.
bool contains(std::string_view lowercasedWord);

} // namespace PolishTerms
} // namespace marlet
