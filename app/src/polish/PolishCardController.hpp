#pragma once

#include <string>

namespace marlet {

// The small card near the caret that shows a polish result or a note.
class PolishCardController {
public:
    static PolishCardController& shared();
    // A note on the card; a brief one goes away sooner.
    void showNote(const std::string& text, bool brief);
};

} // namespace marlet
