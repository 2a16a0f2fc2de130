/*
 * Ties an entry in the Activity's list of awaited answers to the lifetime of one object. The key
 * is the mark of ownership: moves hand it over and leave the source empty, so each entry is ended
 * once. The Activity is not owned and must outlive a held key.
 */
#include "platform/runtime/AwaitedAnswer.hpp"

#include "platform/runtime/Platform.hpp"

#include <utility>

namespace marlet::platform {

AwaitedAnswer::AwaitedAnswer(std::string what, Pace pace) {
    // With no platform there is no clock of a test to hold.
    if (Platform::exists()) {
        activity_ = &Platform::current().activity();
        key_ = activity_->answerAwaited({std::move(what), pace == Pace::held});
    }
}

AwaitedAnswer::AwaitedAnswer(AwaitedAnswer&& other) noexcept
    : activity_(other.activity_), key_(std::exchange(other.key_, std::nullopt)) {}

AwaitedAnswer& AwaitedAnswer::operator=(AwaitedAnswer&& other) noexcept {
    if (this != &other) {
        // The entry held so far ends before the new key overwrites it, or it would stay listed.
        end();
        activity_ = other.activity_;
        key_ = std::exchange(other.key_, std::nullopt);
    }
    return *this;
}

void AwaitedAnswer::end() {
    if (auto key = std::exchange(key_, std::nullopt)) {
        activity_->answerEnded(*key);
    }
}

} // namespace marlet::platform
