#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

bool hasCode(const std::vector<std::string>& codes, std::string_view code) {
    return std::ranges::find(codes, code) != codes.end();
}

} // namespace

std::string LayoutSwitcher::sourceOutcomeText(bool scheduled, bool holdActive,
                                              const std::vector<std::string>& reasonCodes) {
    if (scheduled) {
        return ", layout scheduled: waiting for exact receipt";
    }
    const std::string untouched = ", layout untouched: ";
    if (hasCode(reasonCodes, "source.disabled_by_setting")) {
        return untouched + "native mode off";
    }
    if (hasCode(reasonCodes, "source.blocked.edit_mode")) {
        return untouched + "edit mode";
    }
    if (hasCode(reasonCodes, "source.blocked.unconfirmed_transition")) {
        return untouched + (holdActive ? "hold after correction (one word)"
                                       : "language not confirmed by context (one word)");
    }
    if (hasCode(reasonCodes, "source.already_exact")) {
        return untouched + "already the target";
    }
    // The decision asked for the source and the selection refused it.
    if (hasCode(reasonCodes, "source.select_exact") || hasCode(reasonCodes, "source.select_exact_explicit")) {
        return untouched + "select REQUESTED and refused (⌘ cooldown or source race)";
    }
    return untouched + "select not requested (" + platform::Text::joined(reasonCodes, ",") + ")";
}

std::string LayoutSwitcher::liveSourceText(bool scheduled, bool sourceActionIsNone,
                                           const std::vector<std::string>& reasonCodes) {
    if (scheduled) {
        return "TIS scheduled";
    }
    if (hasCode(reasonCodes, "source.already_exact")) {
        return "TIS not needed: layout already the target";
    }
    if (sourceActionIsNone) {
        return "TIS banned by the decision, Unicode bridge";
    }
    return "TIS select refused (⌘ cooldown or source race), Unicode bridge";
}

} // namespace marlet
