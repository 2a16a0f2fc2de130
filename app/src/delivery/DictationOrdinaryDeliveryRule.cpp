#include "delivery/DictationOrdinaryDeliveryRule.hpp"

#include "common/Log.hpp"
#include "delivery/DictationDeliveryFieldProof.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet::DictationOrdinaryDeliveryRule {

bool isProof() {
    return platform::Defaults::standard().string(settingKey) == "proof";
}

Verdict verdict(bool isProof, const std::optional<std::string>& refusal) {
    if (isProof) {
        return {!refusal, std::nullopt};
    }
    return {true, refusal};
}

bool allows(DictationFocusRequest& request) {
    if (isProof()) {
        return verdict(true, DictationDeliveryFieldProof::refusal(request)).allowed;
    }
    if (request.deliveryObserved()) {
        return true;
    }
    request.setDeliveryObserved();
    const Verdict caret = verdict(false, DictationDeliveryFieldProof::refusal(request));
    if (caret.wouldHaveRefused) {
        Log::write("Dictation ordinary delivery: original-editor proof would have refused (" +
                   *caret.wouldHaveRefused +
                   "); writing at the current caret targetRequest=" + request.diagnosticID());
    }
    return caret.allowed;
}

} // namespace marlet::DictationOrdinaryDeliveryRule
