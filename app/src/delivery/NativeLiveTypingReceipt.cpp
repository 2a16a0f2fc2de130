#include "delivery/NativeLiveTypingReceipt.hpp"

#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "delivery/DeliveryTargetCheck.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

// Least body: the focused field of the moment is not captured for live typing yet, so only a given
// element gets a receipt.
std::shared_ptr<NativeLiveTypingReceipt>
NativeLiveTypingReceipt::make(bool liveTypingOn, const std::optional<std::string>&,
                              const std::optional<platform::AXElement>& element,
                              const std::optional<platform::RunningApplication>&, bool targetDeferred) {
    if (!liveTypingOn || targetDeferred || !element) {
        return nullptr;
    }
    return std::make_shared<NativeLiveTypingReceipt>(*element);
}

std::shared_ptr<NativeLiveTypingReceipt>
NativeLiveTypingReceipt::makeDeferred(const platform::AXElement& element,
                                      const std::optional<platform::RunningApplication>&,
                                      const std::optional<std::string>&, double) {
    return std::make_shared<NativeLiveTypingReceipt>(element);
}

NativeLiveTypingReceipt::NativeLiveTypingReceipt(const platform::AXElement& target)
    : targetRole_(DictationFocusRequest::diagnosticRole(AXText::role(target))) {}

// Least body: nothing is typed into the field yet; the receipt only keeps the hypotheses it was
// handed until it is stopped, so it reports nothing typed.
void NativeLiveTypingReceipt::arm() {}

void NativeLiveTypingReceipt::receiveHypothesis(const std::string& text, bool phraseBoundary) {
    if (!stopped_) {
        hypotheses_.emplace_back(text, phraseBoundary);
    }
}

void NativeLiveTypingReceipt::stop(const std::string& reason) {
    stopped_ = true;
    Log::write("Native live typing stopped: " + reason);
}

void NativeLiveTypingReceipt::flushQueued() {}

NativeLiveTypingReceipt::Report NativeLiveTypingReceipt::report() const {
    return {};
}

void NativeLiveTypingReceipt::logDeliveryTarget() const {
    const auto front = platform::Desktop::current().workspace().frontmostApplication();
    const std::string app = front && front->bundleIdentifier ? *front->bundleIdentifier : "?";
    Log::write(DeliveryTargetCheck::lineHead(DeliveryTargetVerdict::editable, targetRole_, app, "live"));
}

// Least body: nothing is typed live yet, so no receipt waits to return.
void NativeLiveTypingReceipt::settlePendingReturns(bool) {}

// Least body: live typing never engages yet, so a final is refused and nothing waits to return.
bool NativeLiveTypingReceipt::isEngaged() const {
    return false;
}
void NativeLiveTypingReceipt::completeFinal(const std::string&, const std::string&,
                                            std::function<void(std::optional<std::string>)> continuation) {
    continuation(std::nullopt);
}
bool NativeLiveTypingReceipt::holdsPendingReturn() const {
    return false;
}
std::optional<DictationRemainder::Remainder>
NativeLiveTypingReceipt::finalRemainder(const std::string&, const std::string&) const {
    return std::nullopt;
}
void NativeLiveTypingReceipt::awaitReturn(const std::string&, std::function<void(bool)> continuation) {
    continuation(false);
}
bool NativeLiveTypingReceipt::tailOfferedOnReturn() const {
    return false;
}
std::optional<std::string> NativeLiveTypingReceipt::submissionText() const {
    return std::nullopt;
}

int NativeLiveTypingReceipt::pendingReturnCount() {
    return 0;
}

// Least body: return offers are not built yet, so none is ever pending.
void NativeLiveTypingReceipt::supersedePendingReturns() {}

} // namespace marlet
