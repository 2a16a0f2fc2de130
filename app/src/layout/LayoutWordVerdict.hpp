#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// What the judgement of one finished word decided, for the correction delivery to carry out: the
// conversion to write or none, the reason, and what the judgement leaves behind in the typing
// context, the word data and the disagreement memory.
struct LayoutWordVerdict {
    // One change of the typing context; the delivery makes them in their order before it writes.
    struct Note {
        enum class Kind {
            veto,             // the reason code that kept the word
            clearVeto,        // a flip is decided: no gate kept it
            recentLanguage,   // the word's language becomes the recent one (none forgets it)
            previousWord,     // the word becomes the previous one
            cyrillicLanguage, // the Cyrillic language the word is typed in
        };
        Kind kind = Kind::veto;
        std::optional<std::string> value{};
        bool operator==(const Note&) const = default;
    };
    struct Conversion {
        std::string text;
        std::string to;
        bool dictionaryEvidence = false;
        // When the delivery does not write it: a line to log, and the notes it then leaves.
        std::optional<std::string> notWrittenLine{};
        std::vector<Note> whenNotWritten{};
    };
    // A live flip undone inside the word it flipped: a strike against that flip's conversion.
    struct Disagreement {
        std::string word;
        std::string reason;
        std::optional<std::string> conversionID;
        int strikeLimit = 0;
    };

    // Why the word was kept (the last reason code, else the step that kept it) or which rule
    // converted it.
    std::string reason;
    std::optional<Conversion> conversion;
    std::vector<Note> notes;
    // Converted readings known only in another case: remembered as brands.
    std::vector<std::string> brandsSeen;
    std::optional<Disagreement> disagreement;
    // False when the step that made it left the word to the steps after it.
    bool decided = true;
};

} // namespace marlet
