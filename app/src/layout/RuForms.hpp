#pragma once

#include <string_view>

namespace marlet {

// The Russian word-form list ("ru_forms.fst"), opened once on first use.
//
// The automaton and its loader are not part of the app yet, so the list never opens: `isOpen` answers
// false and `contains` finds nothing, exactly as for an installation whose list cannot be opened.
class RuForms {
public:
    RuForms() = delete;

    static bool isOpen();
    // Whether the exact word (callers pass it lower-cased) is a Russian word form.
    static bool contains(std::string_view word);
};

} // namespace marlet
