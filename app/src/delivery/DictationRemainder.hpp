#pragma once

#include <optional>
#include <string>
#include <vector>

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
// The record of a dictation text: the part not yet delivered.
std::optional<std::string> rest(const std::string& text);
// The tooltip line that offers inserting the rest.
std::string restActionText();
// The text was inserted from a menu: its return offer closes and its record goes.
void noteInsertedFromMenu(const std::string& text);
// What to insert of the text into the focused field: the whole text, or the part not yet before
// the caret.
std::string textToInsert(const std::string& text);
// Drops the records of texts that are no longer in the history, and the one of the text just
// recorded, which a new dictation of that text replaces.
void pruneToHistory(const std::vector<std::string>& history,
                    const std::optional<std::string>& recorded = std::nullopt);

} // namespace marlet::DictationRemainder
