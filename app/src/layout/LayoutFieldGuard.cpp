#include "layout/LayoutFieldGuard.hpp"

namespace marlet {

void LayoutFieldGuard::markProbedWithoutValue(std::string_view word, std::int64_t wordsTyped) {
    probedWord_ = word;
    probedAtWords_ = wordsTyped;
}

bool LayoutFieldGuard::probeHit(std::string_view word, std::int64_t wordsTyped) const {
    // The word may have ended, and been counted, between the probe and the correction.
    const std::int64_t since = wordsTyped - probedAtWords_;
    return !probedWord_.empty() && (since == 0 || since == 1) && word.starts_with(probedWord_);
}

std::vector<LayoutFieldGuard::Refusal> LayoutFieldGuard::refusals(bool probeHit,
                                                                  std::optional<std::int32_t> cachedPID,
                                                                  std::optional<std::int32_t> frontmostPID,
                                                                  bool deliveryUnreliable) {
    std::vector<Refusal> found;
    if (deliveryUnreliable) {
        return found;
    }
    if (probeHit) {
        found.push_back(Refusal::noValue);
    }
    if (cachedPID && frontmostPID && *cachedPID != *frontmostPID) {
        found.push_back(Refusal::foreignFocus);
    }
    return found;
}

} // namespace marlet
