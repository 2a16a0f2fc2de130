// Where the focus stands relative to a live-typing target, and the search for the field an
// application rebuilt in its place.
#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"
#include "delivery/NativeLiveTypingTarget.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace Checks = NativeLiveTypingFieldChecks;

std::int64_t unitsIn(std::string_view text) {
    return static_cast<std::int64_t>(platform::Text::utf16Length(text));
}

std::string flagText(bool value) {
    return value ? "true" : "false";
}

} // namespace

bool NativeLiveTypingTarget::frameContains(double x, double y) {
    const auto position = AXText::copyAttribute(element_, "AXPosition");
    const auto size = AXText::copyAttribute(element_, "AXSize");
    const auto* origin = position ? position->get<platform::Point>() : nullptr;
    const auto* extent = size ? size->get<platform::Size>() : nullptr;
    return origin && extent && platform::Rect{*origin, *extent}.contains(platform::Point{x, y});
}

std::optional<std::string> NativeLiveTypingTarget::windowTitle() {
    const auto window = AXText::copyAttribute(element_, "AXWindow");
    const auto* windowElement = window ? window->get<platform::AXElement>() : nullptr;
    if (!windowElement) {
        return std::nullopt;
    }
    const auto title = AXText::copyAttribute(*windowElement, "AXTitle");
    const auto* text = title ? title->get<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

NativeLiveTypingFocusStanding NativeLiveTypingTarget::focusStanding(std::string_view typed) {
    using Standing = NativeLiveTypingFocusStanding;
    const auto front = platform::Desktop::current().workspace().frontmostPid();
    if (!front) {
        return Standing::unclear;
    }
    if (*front != pid_) {
        return Standing::anotherApplication;
    }
    const auto focused = AXText::focusedElementOfApp(pid_).element;
    if (!focused || AXText::pid(*focused) != pid_) {
        return Standing::unclear;
    }
    if (*focused == element_) {
        return Standing::inField;
    }
    focused->setMessagingTimeout(captureTimeout);
    const auto snapshot = AXText::isEditable(*focused) && !AXText::isSecureField(*focused)
                              ? DeliveryRepair::FieldSnapshot::read(*focused)
                              : std::nullopt;
    if (!snapshot) {
        return Standing::unclear;
    }
    if (unitsIn(typed) >= NativeLiveTypingAudit::minimumTypedUTF16 &&
        (Checks::caretAnchorMatches(typed, *snapshot) || Checks::locateWritten(typed, snapshot, *snapshot))) {
        return Standing::holdsOurText;
    }
    rememberLaterDictationField(*focused);
    return Standing::anotherField;
}

void NativeLiveTypingTarget::rememberLaterDictationField(const Element& element) {
    fieldsOfLaterDictations_.push_back(element);
    if (fieldsOfLaterDictations_.size() > laterDictationFieldsKept) {
        fieldsOfLaterDictations_.erase(fieldsOfLaterDictations_.begin());
    }
}

std::shared_ptr<NativeLiveTypingTargeting>
NativeLiveTypingTarget::findRecreatedField(std::string_view typed) {
    auto& workspace = platform::Desktop::current().workspace();
    const auto app = workspace.runningApplication(pid_);
    if (unitsIn(typed) < NativeLiveTypingAudit::minimumTypedUTF16 || workspace.frontmostPid() != pid_ ||
        secureInputBlocks() || !app) {
        return nullptr;
    }
    const auto focused = AXText::focusedElementOfApp(pid_).element;
    if (!focused) {
        noteWait("no focused element");
        return nullptr;
    }
    if (*focused == element_) {
        noteWait("focus is on the original element");
        return nullptr;
    }
    if (std::ranges::find(fieldsOfLaterDictations_, *focused) != fieldsOfLaterDictations_.end()) {
        noteWait("focus is on a field where a later dictation started");
        return nullptr;
    }
    auto recreated = capture(*focused, *app);
    if (!recreated) {
        noteWait("focus role=" + AXText::role(*focused) +
                 " editable=" + flagText(AXText::isEditable(*focused)) +
                 " secure=" + flagText(AXText::isSecureField(*focused)));
        return nullptr;
    }
    const auto& found = recreated->before();
    const bool typedBeforeCaret = found && Checks::textBeforeCaret(typed, *found);
    if (typedBeforeCaret) {
        returnWitness_.reset();
        recreated->fieldsOfLaterDictations_ = fieldsOfLaterDictations_;
        return recreated;
    }
    auto number = [](std::optional<std::int64_t> n) { return std::to_string(n.value_or(-1)); };
    noteWait("focus is another editable element: valueUTF16=" +
             number(found ? std::optional(unitsIn(found->value)) : std::nullopt) +
             " caret=" + number(found ? found->selStart : std::nullopt) +
             " selection=" + number(found ? std::optional(found->selLength) : std::nullopt) + " typedUTF16=" +
             std::to_string(unitsIn(typed)) + " typedBeforeCaret=" + flagText(typedBeforeCaret));
    return nullptr;
}

void NativeLiveTypingTarget::noteWait(std::string reason) {
    if (returnWitness_ != reason) {
        Log::write("Native live typing waits in " + appName_ + ": " + reason);
        returnWitness_ = std::move(reason);
    }
}

} // namespace marlet
