#pragma once

#include <string>

namespace marlet::DictationRemainder {

// What live typing left of a final when the person went elsewhere before it was typed.
struct Remainder {
    std::string delivered;
    std::string rest;
    bool seamOpen = false;
    bool seen = false;
};

// Keeps `remainder` under the dictation's accepted text for the menu; `clear` forgets it.
void record(const std::string& acceptedText, const Remainder& remainder);
void clear(const std::string& acceptedText);

// The remainder records (what partly delivered dictations left over for the menu) stored now.
int recordCount();

} // namespace marlet::DictationRemainder
