/*
 * Ties a callback to a signal through one heap object: constructing the Watcher subscribes it and
 * destroying it unsubscribes, so moving a Subscription hands over a pointer while the address
 * registered with the signal stays the same.
 */
#include "platform/ui/Subscription.hpp"

namespace marlet::platform::ui {

struct Subscription::Watcher : Observer {
    Watcher(const Signal& s, std::function<void()> f) : signal(s), onChange(std::move(f)) {
        signal.subscribe(*this);
    }
    ~Watcher() override { signal.unsubscribe(*this); }
    void observedChange(const Transaction&) override { onChange(); }

    const Signal& signal;
    std::function<void()> onChange;
};

Subscription::Subscription(const Signal& signal, std::function<void()> onChange)
    : watcher_(std::make_unique<Watcher>(signal, std::move(onChange))) {}

Subscription::Subscription() = default;
Subscription::~Subscription() = default;
Subscription::Subscription(Subscription&&) noexcept = default;
Subscription& Subscription::operator=(Subscription&&) noexcept = default;

void Subscription::cancel() {
    // Resetting an empty pointer does nothing, so a repeated cancel has no effect.
    watcher_.reset();
}

} // namespace marlet::platform::ui
