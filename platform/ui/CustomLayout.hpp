#pragma once

#include "platform/ui/View.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace marlet::platform::ui {

// A child of a custom layout as the layout sees it: it can be asked its size for a proposal and
// placed once. Positions are in the container's coordinates as if left to right; a right-to-left
// layout is mirrored afterwards.
class LayoutSubview {
public:
    explicit LayoutSubview(Node& node) : node_(&node) {}

    Size sizeThatFits(ProposedSize proposal) const;
    std::optional<double> baseline(ProposedSize proposal) const;
    double priority() const;
    // The value under key K the child carries (View::layoutValue), else the key's default. A view of
    // the app's own stands for its body.
    template <LayoutValueKey K> typename K::Value value() const {
        const void* found = layoutValue(typeid(K));
        return found ? *static_cast<const typename K::Value*>(found) : typename K::Value(K::defaultValue());
    }
    // Places the child with the anchor of its frame at `position`, sized for `proposal`.
    void place(Point position, ProposedSize proposal, UnitPoint anchor = UnitPoint::topLeading()) const;

private:
    const void* layoutValue(std::type_index key) const;

    Node* node_;
};

using LayoutSubviews = std::vector<LayoutSubview>;

// A container's own way of sizing itself and placing its children (a flow of chips, a layout that
// picks among its children): a value with these two operations, asked again on every layout pass.
//   Size sizeThatFits(ProposedSize proposal, LayoutSubviews& subviews) const;
//   void placeSubviews(Rect bounds, ProposedSize proposal, LayoutSubviews& subviews) const;
template <class L>
concept LayoutAlgorithm = requires(const L& layout, ProposedSize p, LayoutSubviews& s, Rect r) {
    { layout.sizeThatFits(p, s) } -> std::convertible_to<Size>;
    layout.placeSubviews(r, p, s);
};

namespace detail {
struct AnyLayout {
    std::function<Size(ProposedSize, LayoutSubviews&)> sizeThatFits;
    std::function<void(Rect, ProposedSize, LayoutSubviews&)> placeSubviews;
};
View customLayout(AnyLayout layout, std::vector<View> children);
} // namespace detail

template <LayoutAlgorithm L> View CustomLayout(L layout, std::vector<View> children) {
    auto shared = std::make_shared<const L>(std::move(layout));
    return detail::customLayout(
        {[shared](ProposedSize p, LayoutSubviews& s) { return Size(shared->sizeThatFits(p, s)); },
         [shared](Rect r, ProposedSize p, LayoutSubviews& s) { shared->placeSubviews(r, p, s); }},
        std::move(children));
}

// The first of the candidates whose ideal size fits the proposal along `axes` (both when none is
// given), or else the last; only that one is shown.
View ViewThatFits(std::vector<View> candidates, std::optional<Axis> axis = std::nullopt);

} // namespace marlet::platform::ui
