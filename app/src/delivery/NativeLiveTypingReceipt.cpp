#include "delivery/NativeLiveTypingReceipt.hpp"

#include "common/Log.hpp"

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
    return std::make_shared<NativeLiveTypingReceipt>();
}

std::shared_ptr<NativeLiveTypingReceipt>
NativeLiveTypingReceipt::makeDeferred(const platform::AXElement&,
                                      const std::optional<platform::RunningApplication>&,
                                      const std::optional<std::string>&, double) {
    return std::make_shared<NativeLiveTypingReceipt>();
}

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

// Least body: the delivery target check is not built, so no verdict is logged.
void NativeLiveTypingReceipt::logDeliveryTarget() const {}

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
