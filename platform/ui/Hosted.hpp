#pragma once

#include "platform/ui/Control.hpp"
#include "platform/ui/View.hpp"

#include <concepts>
#include <functional>
#include <memory>

namespace marlet::platform::ui {

namespace detail {
View hosted(std::type_index type, std::function<std::unique_ptr<Control>()> make,
            std::function<void(Control&)> update);
}

// A control hosted in the view tree: `make` runs once when the view first takes its place, `update`
// on every rebuild of the view with the control as it is (refresh callbacks and looks there; what
// the person changed in the control stays). Its tree node takes the control's kind and identifier.
template <std::derived_from<Control> C>
View Hosted(std::function<std::unique_ptr<C>()> make, std::function<void(C&)> update = nullptr) {
    return detail::hosted(
        typeid(C), [make = std::move(make)]() -> std::unique_ptr<Control> { return make(); },
        [update = std::move(update)](Control& control) {
            if (update) {
                update(static_cast<C&>(control));
            }
        });
}

// The control hosted at a node, if any.
Control* hostedControl(const Node& node);

} // namespace marlet::platform::ui
