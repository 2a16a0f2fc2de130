/*
 * Turns focus reads into a verdict, and the verdict into an action. look judges a single read and
 * may leave it undecided; verdict combines both reads with the page walk. Doubt ends as unknown,
 * which action turns into typing.
 */
#include "delivery/DeliveryTargetPolicy.hpp"

#include "platform/foundation/Defaults.hpp"

#include <algorithm>

namespace marlet::DeliveryTargetPolicy {

bool isTextRole(std::string_view role) {
    return std::ranges::find(textRoles, role) != textRoles.end();
}

bool isWebRole(std::string_view role) {
    return std::ranges::find(webRoles, role) != webRoles.end();
}

Look look(const DeliveryFocusRead& read) {
    using V = DeliveryTargetVerdict;
    if (read.lookup.kind != DeliveryFocusRead::Lookup::Kind::element) {
        return {V::unknown};
    }
    if (read.editableSignal) {
        return {read.secure ? V::unknown : V::editable};
    }
    // Tested before the role, so a secure text field is unknown rather than editable.
    if (read.secure) {
        return {V::unknown};
    }
    if (isTextRole(read.role)) {
        return {V::editable};
    }
    if (!read.webContent || !isWebRole(read.role)) {
        return {V::unknown};
    }
    if (read.role == "AXWebArea" && !read.hasChildren) {
        return {V::unknown};
    }
    // Undecided: web content in a web role without a sign of editing, which needs the second read.
    return {};
}

DeliveryTargetVerdict verdict(const DeliveryFocusRead& first, const std::optional<DeliveryFocusRead>& second,
                              const std::optional<DeliveryWindowEditors>& pageInputs, bool browser) {
    if (auto decided = look(first).decided) {
        return *decided;
    }
    if (!second) {
        return DeliveryTargetVerdict::unknown;
    }
    // The later read overrules the candidate: if a text role has the focus by now, the verdict is
    // editable.
    if (auto decided = look(*second).decided) {
        return *decided;
    }
    if (!second->sameAsFirst) {
        return DeliveryTargetVerdict::unknown;
    }
    // In a browser the top document is enough; elsewhere the page walk must have found no inputs.
    if (isBrowserPage(*second, browser)) {
        return DeliveryTargetVerdict::notEditable;
    }
    if (pageInputs && pageInputs->kind == DeliveryWindowEditors::Kind::none) {
        return DeliveryTargetVerdict::notEditable;
    }
    return DeliveryTargetVerdict::unknown;
}

bool isBrowserPage(const DeliveryFocusRead& read, bool browser) {
    return browser && read.role == "AXWebArea" && read.topDocument;
}

// Text is withheld only if history will hold it: notEditable with history off still types.
Action action(DeliveryTargetVerdict verdict, bool noFieldNoTyping, bool historyEnabled) {
    return verdict == DeliveryTargetVerdict::notEditable && noFieldNoTyping && historyEnabled
               ? Action::keepInHistory
               : Action::type;
}

bool isNoFieldNoTypingEnabled() {
    return platform::Defaults::standard().boolValue(noFieldNoTypingKey).value_or(true);
}

} // namespace marlet::DeliveryTargetPolicy
