#include "polish/PolishCardController.hpp"

#include "common/Log.hpp"

namespace marlet {

PolishCardController& PolishCardController::shared() {
    static PolishCardController controller;
    return controller;
}

// Least body: the card is not built; the note is only logged.
void PolishCardController::showNote(const std::string& text, bool brief) {
    Log::write("polish/card: note" + std::string(brief ? " (brief)" : "") + ": " + text);
}

} // namespace marlet
