#include "polish/PolishCardController.hpp"

#include "common/Log.hpp"
#include "lexicon/CardNote.hpp"

namespace marlet {

PolishCardController& PolishCardController::shared() {
    static PolishCardController controller;
    return controller;
}

void PolishCardController::showNote(const std::string& text, bool brief) {
    CardNote::show(text, brief);
}

// Least body: no word diff and no card panel yet; the line says what the card would show.
void PolishCardController::show(const std::string& before, const std::string& after) {
    if (before != after) {
        Log::write("polish/card: a correction would be shown " + Log::userText(after));
    }
}

// Least body: no card panel yet.
void PolishCardController::present(const std::optional<std::string>& note, double) {
    if (note) {
        Log::write("polish/card: reason shown: " + *note);
    }
}

// Least body: no card panel is ever up.
void PolishCardController::hide() {}

} // namespace marlet
