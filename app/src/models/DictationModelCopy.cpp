/*
 * Builds the texts around a switch of the dictation model from a fixed table keyed by language
 * code. `title` and `question` share one lookup, and the longer texts are put together from
 * `question` and `liveTypingLoss`.
 */
#include "models/DictationModelCopy.hpp"

#include <array>
#include <utility>

namespace marlet::DictationModelCopy {
namespace {

// A language Whisper serves better, named the same way in the title and the question.
struct LanguageCopy {
    std::string_view code;
    V4Text title;
    V4Text question;
};

// The table is built on the first call and lives until the program ends, which keeps the pointers
// handed out by `copyOf` valid.
const std::array<LanguageCopy, 6>& languageCopies() {
    static const std::array<LanguageCopy, 6> copies{{
        {"tr", V4Text("Dictation in Turkish"),
         V4Text("For Turkish I will switch to Whisper: it is more accurate in this language.")},
        {"id", V4Text("Dictation in Indonesian"),
         V4Text("For Indonesian I will switch to Whisper: it is more accurate in this language.")},
        {"vi", V4Text("Dictation in Vietnamese"),
         V4Text("For Vietnamese I will switch to Whisper: it is more accurate in this language.")},
        {"ja", V4Text("Dictation in Japanese"),
         V4Text("For Japanese I will switch to Whisper: it is more accurate in this language.")},
        {"ar", V4Text("Dictation in Arabic"),
         V4Text("For Arabic I will switch to Whisper: it is more accurate in this language.")},
        {"el", V4Text("Dictation in Greek"),
         V4Text("For Greek I will switch to Whisper: it is more accurate in this language.")},
    }};
    return copies;
}

// Null means the code has no row. The match is exact: "ja" finds Japanese, while "JA" or "ja-JP"
// finds nothing.
const LanguageCopy* copyOf(std::string_view language) {
    for (const LanguageCopy& copy : languageCopies()) {
        if (copy.code == language) {
            return &copy;
        }
    }
    return nullptr;
}

} // namespace

InterfaceText title(std::string_view language) {
    const LanguageCopy* copy = copyOf(language);
    return copy ? InterfaceText(copy->title) : InterfaceText(V4Text("Dictation in %@").filled({language}));
}

InterfaceText question(std::string_view language) {
    const LanguageCopy* copy = copyOf(language);
    return copy ? InterfaceText(copy->question) : InterfaceText();
}

InterfaceText liveTypingLoss() {
    return V4Text("The text will appear in full at the end, without typing as you speak.");
}

std::vector<InterfaceText> switchLines(std::string_view language) {
    return {question(language), liveTypingLoss()};
}

InterfaceText offerText(std::string_view language) {
    // Both lines are resolved when the lambda runs, not here. It keeps the finished question
    // instead of `language`, a view whose characters may be gone by then.
    return InterfaceText::written(
        [question = question(language)] { return question.resolved() + " " + liveTypingLoss().resolved(); });
}

std::vector<InterfaceText> returnLines() {
    return {V4Text("I will type as you speak again, and the text will appear faster.")};
}

} // namespace marlet::DictationModelCopy
