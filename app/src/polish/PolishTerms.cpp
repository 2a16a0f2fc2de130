#include "polish/PolishTerms.hpp"

namespace marlet::PolishTerms {

// Least body: the work vocabulary ("ru_terms.tsv") and its stem lists are not shipped yet, so no
// word is a term.
bool contains(std::string_view) {
    return false;
}

} // namespace marlet::PolishTerms
