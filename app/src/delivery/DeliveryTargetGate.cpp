/*
 * Serializes the checks: enqueue and complete both lead to pump, which starts the oldest waiting
 * step when none is running. A started step must end in complete, or the queue stays blocked.
 */
#include "delivery/DeliveryTargetGate.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

DeliveryTargetGate& DeliveryTargetGate::shared() {
    return platform::Platform::current().shared<DeliveryTargetGate>();
}

void DeliveryTargetGate::enqueue(std::function<void()> start) {
    pending_.push_back(std::move(start));
    pump();
}

void DeliveryTargetGate::pump() {
    if (isRunning_ || pending_.empty()) {
        return;
    }
    // Flag and queue are updated before the call, because the step may reenter pump through
    // enqueue or complete before it returns.
    isRunning_ = true;
    auto start = std::move(pending_.front());
    pending_.pop_front();
    start();
}

void DeliveryTargetGate::complete(const DeliveryTargetCheck::Result& result,
                                  const std::function<void()>& type, const std::function<void()>& keep) {
    Log::write(result.line);
    if (result.action == DeliveryTargetPolicy::Action::keepInHistory) {
        keptInHistory_ = true;
        // The answer affects only the log; the text is kept either way.
        if (!notice_(noFieldText())) {
            Log::write(plateBusyLine);
        }
        keep();
    } else {
        type();
    }
    // Released after the continuation, so a check queued from inside it waits behind those already
    // pending.
    isRunning_ = false;
    pump();
}

bool DeliveryTargetGate::isHistoryEnabled() {
    // The recent-dictations list's own switch ("dictationHistoryEnabled"), read where delivery can reach it.
    return platform::Defaults::standard().boolValue("dictationHistoryEnabled").value_or(true);
}

InterfaceText DeliveryTargetGate::noFieldText() {
    return TableText{"delivery.noField", "Не напечатала: здесь нет поля для текста. Текст — в меню."};
}

bool DeliveryTargetGate::showNoFieldNotice(const InterfaceText& text) {
    return ReturnOfferPlate::shared().showNotice(text);
}

} // namespace marlet
