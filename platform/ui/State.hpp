#pragma once

#include "platform/ui/Binding.hpp"
#include "platform/ui/Observation.hpp"

#include <memory>

namespace marlet::platform::ui {

// A view's own state (Context::state): it lives in the view's place in the tree as long as the view
// keeps its identity there, across rebuilds. Reading it in a body makes the view depend on it; setting
// it rebuilds the views that read it. Copies refer to the same state.
template <class T> class State {
public:
    explicit State(T initial) : box_(std::make_shared<Box>(std::move(initial))) {}

    const T& get() const {
        box_->signal.read();
        return box_->value;
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    void set(T value) const {
        box_->value = std::move(value);
        box_->set = true;
        box_->signal.changed();
    }
    Binding<T> binding() const {
        return Binding<T>(
            [box = box_] {
                box->signal.read();
                return box->value;
            },
            [box = box_](T value) {
                box->value = std::move(value);
                box->set = true;
                box->signal.changed();
            });
    }
    // Whether it holds the value it started with, never set since.
    bool isUnset() const { return !box_->set; }

private:
    struct Box {
        explicit Box(T v) : value(std::move(v)) {}
        T value;
        bool set = false;
        Signal signal;
    };
    std::shared_ptr<Box> box_;
};

} // namespace marlet::platform::ui
