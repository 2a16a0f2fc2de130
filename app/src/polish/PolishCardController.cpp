#include "polish/PolishCardController.hpp"

#include "lexicon/CardNote.hpp"

namespace marlet {

PolishCardController& PolishCardController::shared() {
    static PolishCardController controller;
    return controller;
}

void PolishCardController::showNote(const std::string& text, bool brief) {
    CardNote::show(text, brief);
}

} // namespace marlet
