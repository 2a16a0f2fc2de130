#pragma once

#include <string>

namespace marlet {

// A note for the person on the polish card (a selection that could not be read, a polish that
// did not run). The card is polish's, above the areas that post notes, so they post them here.
namespace CardNote {

// A brief note goes away sooner.
void show(const std::string& text, bool brief);

} // namespace CardNote
} // namespace marlet
