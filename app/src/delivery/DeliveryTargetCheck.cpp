#include "delivery/DeliveryTargetCheck.hpp"

namespace marlet {

// Least body: the focused element is not checked yet; every dictation is typed and no notice shows.
void DeliveryTargetCheck::run(const std::optional<platform::RunningApplication>&, bool, bool,
                              const std::optional<std::string>&, std::function<void()> type,
                              std::function<void()>) {
    type();
}

bool DeliveryTargetCheck::takeNoticeShown() {
    return false;
}

} // namespace marlet
