/*
 * Holds one closer and runs it at most once per arming, from close() or from a delayed main-queue
 * item.
 */
#include "presence/LaunchArrivalLifetime.hpp"

namespace marlet {

void LaunchArrivalLifetime::arm(double seconds, std::function<void()> onCeiling,
                                std::function<void()> closer) {
    close();
    closer_ = std::move(closer);
    // A weak pointer, so the queued item does not keep this object alive.
    ceiling_ = platform::WorkItem::make([weak = weak_from_this(), onCeiling = std::move(onCeiling)] {
        auto lifetime = weak.lock();
        if (!lifetime || !lifetime->closer_) {
            return;
        }
        onCeiling();
        lifetime->close();
    });
    platform::DispatchQueue::main().asyncAfter(seconds, ceiling_);
}

void LaunchArrivalLifetime::close() {
    if (ceiling_) {
        ceiling_->cancel();
        ceiling_.reset();
    }
    if (closer_) {
        // Emptied before the call, so a closer that calls close() again finds nothing to run.
        auto closer = std::move(closer_);
        closer_ = nullptr;
        closer();
    }
}

} // namespace marlet
