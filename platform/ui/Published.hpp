#pragma once

#include "platform/ui/Binding.hpp"
#include "platform/ui/Observation.hpp"
#include "platform/ui/Subscription.hpp"

#include <utility>

namespace marlet::platform::ui {

// A value of an observable object (a model class holds its observable fields as published values).
// Views that read it in their body are rebuilt when it is set, once per run-loop turn, on the main
// thread. Every set counts as a change: writers that want no rebuild for an equal value compare first.
template <class T> class Published {
public:
    Published() = default;
    explicit Published(T value) : value_(std::move(value)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const {
        signal_.read();
        return value_;
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }

    void set(T value) {
        value_ = std::move(value);
        signal_.changed();
    }
    // Changes the value in place.
    template <class F> void modify(F&& change) {
        std::forward<F>(change)(value_);
        signal_.changed();
    }
    // A binding to this value; the object must outlive the views that hold it.
    Binding<T> binding() {
        return Binding<T>([this] { return get(); }, [this](T value) { set(std::move(value)); });
    }
    // Calls `onChange` with the new value after every set, for as long as the subscription lives.
    [[nodiscard]] Subscription observe(std::function<void(const T&)> onChange) const {
        return Subscription(signal_, [this, onChange = std::move(onChange)] { onChange(value_); });
    }

private:
    T value_{};
    Signal signal_;
};

} // namespace marlet::platform::ui
