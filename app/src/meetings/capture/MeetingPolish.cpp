#include "meetings/capture/MeetingPolish.hpp"

#include "delivery/LangGuess.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::MeetingPolish {

bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

bool isRussian(std::string_view text) {
    return LangGuess::verdict(text, LangGuess::dictionaryAvailable()) == LangGuess::Verdict::ru;
}

std::string languageLabel(std::string_view text) {
    return std::string(
        langGuessVerdictNames.rawValue(LangGuess::verdict(text, LangGuess::dictionaryAvailable())));
}

// Least body: the request to the local corrector and the punctuation merge; every turn stays as
// recognised.
std::pair<std::string, int> correct(const std::string& text) {
    return {text, 0};
}

// Least body: raising the corrector for the transcript; nothing is taken.
bool prepare() {
    return false;
}

// Least body: stopping a corrector taken for the transcript; `prepare` takes none.
void release(bool) {}

} // namespace marlet::MeetingPolish
