#pragma once

#include "common/InterfaceText.hpp"

#include <functional>
#include <string>

namespace marlet {

// A note for the person on the polish card (a selection that could not be read, a polish that
// did not run). The card is polish's, above the areas that post notes, so they post them here and
// the composition root hands the notes up to the card.
namespace CardNote {

using Poster = std::function<void(const InterfaceText& text, bool brief)>;

// A brief note goes away sooner. Without a poster the note is only logged.
void show(const InterfaceText& text, bool brief);
void setPoster(Poster poster);

} // namespace CardNote
} // namespace marlet
