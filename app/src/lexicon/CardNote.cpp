#include "lexicon/CardNote.hpp"

#include "common/Log.hpp"

namespace marlet::CardNote {

// Least body: the card is not built; the note is only logged.
void show(const std::string& text, bool brief) {
    Log::write("polish/card: note" + std::string(brief ? " (brief)" : "") + ": " + text);
}

} // namespace marlet::CardNote
