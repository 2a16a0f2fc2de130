#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace marlet::platform::ui {

// A two-way reference to a value owned elsewhere (a published value, a view's state): reading it
// inside a body makes the view depend on the owner's value, writing it changes the owner's value.
template <class T> class Binding {
public:
    Binding(std::function<T()> get, std::function<void(T)> set)
        : get_(std::move(get)), set_(std::move(set)) {}

    // A binding to a value that nothing changes; writes are dropped.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }

    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }

    // A binding to a part of the value.
    template <class U, class Whole = T>
    requires std::is_class_v<Whole> Binding<U> member(U Whole::*field)
    const {
        return Binding<U>([*this, field] { return get().*field; },
                          [*this, field](U value) {
                              T whole = get();
                              whole.*field = std::move(value);
                              set(std::move(whole));
                          });
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

} // namespace marlet::platform::ui
