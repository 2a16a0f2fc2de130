#include "delivery/NativeLiveTypingTarget.hpp"

#include "accessibility/AXText.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "input/SecureInput.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {
namespace {

std::optional<std::int32_t> frontmostPID() {
    auto app = platform::Desktop::current().workspace().frontmostApplication();
    return app ? std::optional(app->pid) : std::nullopt;
}

} // namespace

NativeLiveTypingTarget::NativeLiveTypingTarget(platform::AXElement element, std::int32_t pid,
                                               std::string appName)
    : element_(std::move(element)), pid_(pid), appName_(std::move(appName)),
      diagnosticRole_(DictationFocusRequest::diagnosticRole(AXText::role(element_))),
      before_(readSnapshot()) {}

std::shared_ptr<NativeLiveTypingTarget>
NativeLiveTypingTarget::capture(const platform::AXElement& element, const platform::RunningApplication& app) {
    platform::Desktop::current().accessibility().setMessagingTimeout(element, captureTimeout);
    if (AXText::pid(element) != app.pid || !AXText::isEditable(element) || AXText::isSecureField(element)) {
        return nullptr;
    }
    return std::make_shared<NativeLiveTypingTarget>(element, app.pid, app.localizedName.value_or("?"));
}

std::optional<std::string> NativeLiveTypingTarget::readFieldValue(const platform::AXElement& element) {
    return AXText::readValue(element);
}

std::optional<DeliveryRepair::FieldSnapshot> NativeLiveTypingTarget::readSnapshot() const {
    return DeliveryRepair::FieldSnapshot::read(element_);
}

bool NativeLiveTypingTarget::isStillFocused() const {
    if (frontmostPID() != pid_ || SecureInput::writeVerdict() != SecureInput::WriteVerdict::allow ||
        frontmostPID() != pid_) {
        return false;
    }
    auto focus = AXText::focusedElementOfApp(pid_);
    return focus.element && AXText::pid(*focus.element) == pid_ && *focus.element == element_;
}

} // namespace marlet
