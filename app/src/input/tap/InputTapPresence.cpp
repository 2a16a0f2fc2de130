#include "input/tap/InputTapPresence.hpp"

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

} // namespace marlet
