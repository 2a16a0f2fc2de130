/*
 * Reduces the worker's state flags to one reason and converts that reason to and from text. One
 * table serves both directions, so every text that is written can be parsed back.
 */
#include "dictation/DictationWorkerBusy.hpp"

#include "platform/foundation/RawValues.hpp"

namespace marlet {
namespace {

constexpr platform::RawValues<DictationWorkerBusy::Kind, 4> names{{{
    {DictationWorkerBusy::liveFinal, "live-final"},
    {DictationWorkerBusy::savedFilePass, "saved-file-pass"},
    {DictationWorkerBusy::secondOpinion, "second-opinion"},
    {DictationWorkerBusy::openSession, "open-session"},
}}};

} // namespace

std::string_view DictationWorkerBusy::rawValue() const {
    return names.rawValue(kind_);
}

std::optional<DictationWorkerBusy> DictationWorkerBusy::parse(std::string_view raw) {
    if (auto kind = names.parse(raw)) {
        return DictationWorkerBusy(*kind);
    }
    return std::nullopt;
}

DictationWorkerBusy DictationWorkerBusy::current(bool liveFinalInProgress, bool savedFilePass,
                                                 bool secondOpinionPass) {
    // Several flags may be set at once and the first match wins: with all three true the answer is
    // the second opinion.
    if (secondOpinionPass) {
        return secondOpinion;
    }
    if (savedFilePass) {
        // Qualified because the parameter of the same name hides the enumerator.
        return DictationWorkerBusy::savedFilePass;
    }
    return liveFinalInProgress ? liveFinal : openSession;
}

} // namespace marlet
