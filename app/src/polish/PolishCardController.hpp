#pragma once

#include <optional>
#include <string>

namespace marlet {

// The small card near the caret that shows a polish result or a note.
class PolishCardController {
public:
    static PolishCardController& shared();
    // A note on the card; a brief one goes away sooner.
    void showNote(const std::string& text, bool brief);
    // The card of one applied correction: the person's text and what replaced it.
    void show(const std::string& before, const std::string& after);
    // A note shown even while polishing is off, for `lifetime` seconds.
    void present(const std::optional<std::string>& note, double lifetime);
    void hide();
};

} // namespace marlet
