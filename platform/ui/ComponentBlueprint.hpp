#pragma once

#include "platform/ui/Context.hpp"

#include <concepts>
#include <string>
#include <string_view>

namespace marlet::platform::ui {

// A view's readable type name for the tree dump: its `viewName` when it declares one, else its type's
// unqualified name.
std::string componentName(const std::type_info& type);

// The description of an application view: its value, whose body is evaluated in the node's context.
template <class C> class ComponentBlueprint final : public BlueprintOf<ComponentBlueprint<C>> {
public:
    explicit ComponentBlueprint(C value) : value_(std::move(value)) {}

    std::string_view kind() const override {
        if constexpr (requires { C::viewName; }) {
            return C::viewName;
        } else {
            static const std::string name = componentName(typeid(C));
            return name;
        }
    }
    std::type_index identity() const override { return typeid(C); }
    bool isComponent() const override { return true; }
    bool sameContent(const ViewBlueprint& previous) const override {
        if constexpr (std::equality_comparable<C>) {
            return value_ == static_cast<const ComponentBlueprint&>(previous).value_;
        } else {
            return false;
        }
    }
    BlueprintList children(Node& node, const Transaction& transaction) const override;
    const C& value() const { return value_; }

private:
    C value_;
};

void countBodyEvaluation(Node& node);

template <class C>
BlueprintList ComponentBlueprint<C>::children(Node& node, const Transaction& transaction) const {
    countBodyEvaluation(node);
    Context context(node, transaction);
    if constexpr (requires { value_.body(context); }) {
        return ViewBlueprint::single(View(value_.body(context)));
    } else {
        return ViewBlueprint::single(View(value_.body()));
    }
}

template <Component C>
View::View(C component) : blueprint_(std::make_shared<ComponentBlueprint<C>>(std::move(component))) {}

} // namespace marlet::platform::ui
