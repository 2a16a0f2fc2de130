#pragma once

#include <cstddef>
#include <string_view>

namespace marlet {

// The shipped work vocabulary ("ru_terms.tsv"): domain terms no automatic edit may touch, loaded
// once per process and never reloaded.
namespace WorkVocabulary {

// Whether the word (already lower-cased) is a term or begins with a term stem.
bool isWorkTerm(std::string_view word);
std::size_t workTermCount();

} // namespace WorkVocabulary
} // namespace marlet
