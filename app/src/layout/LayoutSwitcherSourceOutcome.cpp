#include "layout/LayoutSwitcher.hpp"
#include "layout/ManualInputDecisionV1.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {

std::string LayoutSwitcher::sourceOutcomeText(bool scheduled, bool holdActive,
                                              const std::vector<std::string>& reasonCodes) {
    if (scheduled) {
        return ", layout scheduled: waiting for exact receipt";
    }
    const std::string untouched = ", layout untouched: ";
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.disabled_by_setting")) {
        return untouched + "native mode off";
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.blocked.edit_mode")) {
        return untouched + "edit mode";
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.blocked.unconfirmed_transition")) {
        return untouched + (holdActive ? "hold after correction (one word)"
                                       : "language not confirmed by context (one word)");
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.already_exact")) {
        return untouched + "already the target";
    }
    // The decision asked for the source and the selection refused it.
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.select_exact") || ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.select_exact_explicit")) {
        return untouched + "select REQUESTED and refused (⌘ cooldown or source race)";
    }
    return untouched + "select not requested (" + platform::Text::joined(reasonCodes, ",") + ")";
}

std::string LayoutSwitcher::liveSourceText(bool scheduled, bool sourceActionIsNone,
                                           const std::vector<std::string>& reasonCodes) {
    if (scheduled) {
        return "TIS scheduled";
    }
    if (ManualInputDecisionV1::hasReasonCode(reasonCodes, "source.already_exact")) {
        return "TIS not needed: layout already the target";
    }
    if (sourceActionIsNone) {
        return "TIS banned by the decision, Unicode bridge";
    }
    return "TIS select refused (⌘ cooldown or source race), Unicode bridge";
}

} // namespace marlet
