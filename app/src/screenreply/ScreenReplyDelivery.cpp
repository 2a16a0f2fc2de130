/*
 * Decides whether a finished reply goes into the focused field or is shown first. The probe asks
 * the accessibility layer what the target application has focused and returns a plain snapshot,
 * which the decision then judges together with the stored setting and the state of the reply. The
 * decision and its log wording take the same inputs and touch no system state, so both must be
 * given one and the same snapshot to agree.
 */
#include "screenreply/ScreenReplyDelivery.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet {
namespace {

// An attribute that is missing or holds no string gives false here, so the caller asks for the
// role and the subrole in turn and one match is enough.
bool readsSecureRole(platform::Accessibility& ax, const platform::AXElement& element,
                     std::string_view attribute) {
    auto value = ax.copyAttributeValue(element, attribute);
    const std::string* text = value ? value->get<std::string>() : nullptr;
    return text && *text == "AXSecureTextField";
}

} // namespace

bool ScreenReplyAutoInsertPolicy::isEnabled() {
    return platform::Defaults::standard().boolValue(key).value_or(true);
}

void ScreenReplyAutoInsertPolicy::setEnabled(bool enabled) {
    if (!platform::Defaults::standard().set(key, enabled)) {
        Log::write("Screen reply: the direct paste setting could not be stored");
    }
    Log::write(std::string("Screen reply: direct paste into the field ") + (enabled ? "on" : "off"));
}

FocusedFieldSnapshot FocusedFieldProbe::snapshot(int targetPID) {
    auto& desktop = platform::Desktop::current();
    // The frontmost process is filled in before the focus is asked for, so the early return below
    // still lets the reason tell another frontmost app from a missing text field.
    FocusedFieldSnapshot result{.frontmostPID = desktop.workspace().frontmostPid()};
    auto& ax = desktop.accessibility();
    const platform::AXElement app = ax.applicationElement(targetPID);
    ax.setMessagingTimeout(app, timeoutSeconds);
    auto focused = ax.copyAttributeValue(app, "AXFocusedUIElement");
    const platform::AXElement* found = focused ? focused->get<platform::AXElement>() : nullptr;
    if (!found) {
        return result;
    }
    const platform::AXElement element = *found;
    // The focused element answers within the same time as its application.
    ax.setMessagingTimeout(element, timeoutSeconds);
    // A boolean answer settles the question, even when it is false. Only without one does a
    // settable selection range stand in as the sign of a text field.
    auto editable = ax.copyAttributeValue(element, "AXIsEditable");
    if (const bool* flag = editable ? editable->get<bool>() : nullptr) {
        result.isEditableTextField = *flag;
    } else {
        auto settable = ax.isAttributeSettable(element, "AXSelectedTextRange");
        result.isEditableTextField = settable && *settable;
    }
    result.isSecure = readsSecureRole(ax, element, "AXRole") || readsSecureRole(ax, element, "AXSubrole");
    return result;
}

// All six conditions must hold for a paste. An unknown frontmost process compares unequal to any
// pid, so it leads to the preview.
ScreenReplyDelivery ScreenReplyDeliveryDecision::decide(bool autoInsertEnabled, int targetPID,
                                                        const FocusedFieldSnapshot& snapshot,
                                                        bool needsConfirmation, bool isEmpty) {
    const bool insert = autoInsertEnabled && !isEmpty && snapshot.frontmostPID == targetPID &&
                        snapshot.isEditableTextField && !snapshot.isSecure && !needsConfirmation;
    return insert ? ScreenReplyDelivery::insertIntoField : ScreenReplyDelivery::preview;
}

// Names the first condition that fails, in a fixed order. The checks mirror those of decide, so
// the last line is reached exactly when decide chooses the field; a condition added to one belongs
// in the other too. With target 300 and process 410 in front, the text names pid 410 instead of
// 300.
std::string ScreenReplyDeliveryDecision::reason(bool autoInsertEnabled, int targetPID,
                                                const FocusedFieldSnapshot& snapshot, bool needsConfirmation,
                                                bool isEmpty) {
    if (!autoInsertEnabled) {
        return "setting is off";
    }
    if (isEmpty) {
        return "model returned an empty reply — not going to the field";
    }
    if (!snapshot.frontmostPID) {
        return "cannot see which app is frontmost";
    }
    if (*snapshot.frontmostPID != targetPID) {
        return "another app is frontmost (pid " + std::to_string(*snapshot.frontmostPID) + " instead of " +
               std::to_string(targetPID) + ")";
    }
    if (!snapshot.isEditableTextField) {
        return "cursor is not in a text field";
    }
    if (snapshot.isSecure) {
        return "focus is in a password field";
    }
    if (needsConfirmation) {
        return "reply has a warning — read before paste";
    }
    return "pasting straight into the field";
}

} // namespace marlet
