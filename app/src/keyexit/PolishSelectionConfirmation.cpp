#include "keyexit/PolishSelectionConfirmation.hpp"

#include "platform/runtime/Clock.hpp"

namespace marlet {

double systemUptimeNow() {
    return platform::Clock::active().uptime();
}

PolishSelectionConfirmation::Verdict PolishSelectionConfirmation::observe(const Sample& sample,
                                                                          const Authority& authority,
                                                                          double elapsed) {
    // A decided record never decides again.
    if (verdict_ != Verdict::waiting || consumed_ || !authority.allTrue() || elapsed > proofWindow) {
        verdict_ = Verdict::refused;
        return verdict_;
    }
    // The first sample only shows the field has caught up with the setter; the second one counts.
    if (++reads_ != 2) {
        return Verdict::waiting;
    }
    verdict_ = sample.isExact(expected_) ? Verdict::ready : Verdict::refused;
    return verdict_;
}

bool PolishSelectionConfirmation::consume(const Sample& sample, const Authority& authority, double elapsed) {
    if (verdict_ != Verdict::ready) {
        return false;
    }
    if (!consumed_ && elapsed <= proofWindow && authority.allTrue() && sample.isExact(expected_)) {
        consumed_ = true;
        return true;
    }
    verdict_ = Verdict::refused;
    return false;
}

bool PolishSelectionConfirmation::isNonsecure(const SecurityMetadata& role, const SecurityMetadata& subrole) {
    using Kind = SecurityMetadata::Kind;
    constexpr std::string_view secure = "AXSecureTextField";
    if (role.kind != Kind::known || role.value == secure) {
        return false;
    }
    switch (subrole.kind) {
    case Kind::known:
        return subrole.value != secure;
    case Kind::unsupported:
    case Kind::absent:
        return true;
    case Kind::unavailable:
        return false;
    }
    return false;
}

bool PolishSelectionConfirmation::guardedPaste(const Clock& clock, const PreCheck& preCheck,
                                               const std::function<bool()>& guard,
                                               const std::function<bool(int index)>& postEvent, double deadline) {
    if (!preCheck(clock, deadline) || clock() > deadline) {
        return false;
    }
    if (!postEvent(0)) {
        return false;
    }
    bool posted = false;
    if (guard() && clock() <= deadline && postEvent(1)) {
        postEvent(2);
        posted = true;
    }
    postEvent(3);
    return posted;
}

} // namespace marlet
