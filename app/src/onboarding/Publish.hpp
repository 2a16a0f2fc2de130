#pragma once

#include "platform/ui/Published.hpp"

#include <utility>

namespace marlet {

// Sets a published field only when the value differs, so that the views rebuild on real changes;
// refreshes that find everything as it was cost nothing.
template <class T, class U> void publish(platform::ui::Published<T>& field, U&& value) {
    if (!(field.get() == value)) {
        field.set(T(std::forward<U>(value)));
    }
}

} // namespace marlet
