#include "shell/InputTapPresence.hpp"

#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

constexpr platform::RawValues<InputTapPresence::Refusal, 2> refusalTexts{{{
    {InputTapPresence::Refusal::offConsole, "the login session left the console (user switch)"},
    {InputTapPresence::Refusal::executableReplaced,
     "the executable was replaced on disk - this copy is stale"},
}}};

} // namespace

std::string_view InputTapPresence::text(Refusal refusal) {
    return refusalTexts.rawValue(refusal);
}

std::optional<InputTapPresence::Refusal> InputTapPresence::refusal(bool onConsole, bool executableIntact) {
    if (!executableIntact) {
        return Refusal::executableReplaced;
    }
    if (!onConsole) {
        return Refusal::offConsole;
    }
    return std::nullopt;
}

// The session and the executable are not watched yet: the session counts as on the console and the
// executable as intact, so no handover is ever due.
bool LoginConsole::isOnConsole() {
    return true;
}
void RunningExecutable::takeLaunchIdentity() {}
bool RunningExecutable::isIntact() {
    return true;
}
void ExecutableHandover::attempt(bool, int, double) {}
bool ExecutableHandover::keepsTapWhileBusy(bool, double) {
    return false;
}

} // namespace marlet
