#pragma once

#include "platform/ui/Observation.hpp"

#include <functional>
#include <memory>

namespace marlet::platform::ui {

// Code outside views watching an observable value: the callback runs after every change, for as long
// as the subscription lives. The value must outlive it.
class Subscription {
public:
    Subscription();
    Subscription(const Signal& signal, std::function<void()> onChange);
    ~Subscription();
    Subscription(Subscription&&) noexcept;
    Subscription& operator=(Subscription&&) noexcept;

    void cancel();

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

} // namespace marlet::platform::ui
