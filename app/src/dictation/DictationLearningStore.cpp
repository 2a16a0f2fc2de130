#include "dictation/DictationLearningStore.hpp"

#include "platform/runtime/Clock.hpp"

namespace marlet {

DictationLearningStore& DictationLearningStore::shared() {
    static DictationLearningStore store;
    return store;
}

// Least body: the last delivery is kept in memory; nothing is learned from it yet.
void DictationLearningStore::rememberDelivered(std::string source, std::string delivered,
                                               DictationAppIdentity context, SmartCleanupMode mode) {
    std::lock_guard guard(lock_);
    last_ = Delivered{std::move(source), std::move(delivered), std::move(context), mode,
                      platform::Clock::active().now()};
}

std::optional<DictationLearningStore::Delivered> DictationLearningStore::lastDelivered() const {
    std::lock_guard guard(lock_);
    return last_;
}

} // namespace marlet
