#pragma once

#include "platform/ui/Alignment.hpp"
#include "platform/ui/Attributes.hpp"
#include "platform/ui/ViewBlueprint.hpp"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace marlet::platform::ui {

class Context;
class Node;

inline constexpr double infinity = std::numeric_limits<double>::infinity();

// A view the application composes: a value of its own (`View body(Context&) const`, or `View body()
// const`) turned into a view. It is rebuilt when something its body read changes, when its parent
// rebuilds it with a different value (types with == are compared), or when its environment changes.
template <class T>
concept Component = requires(const T& value, Context& context) {
    { value.body(context) } -> std::convertible_to<View>;
}
|| requires(const T& value) {
    { value.body() } -> std::convertible_to<View>;
};

// A frame whose size follows the proposal within bounds; unset bounds follow the child.
struct FlexibleFrame {
    std::optional<double> minWidth{};
    std::optional<double> idealWidth{};
    std::optional<double> maxWidth{};
    std::optional<double> minHeight{};
    std::optional<double> idealHeight{};
    std::optional<double> maxHeight{};
    Alignment alignment{};
};

enum class PopoverEdge { top, bottom, leading, trailing };

// A view: a cheap, immutable value that describes a piece of interface. Modifiers return new views;
// the ones that change layout wrap the view, the others add to its attributes, in the order written.
class View {
public:
    View() = default; // shows nothing and takes no space
    View(BlueprintPtr blueprint) : blueprint_(std::move(blueprint)) {}
    template <Component C> View(C component);

    const BlueprintPtr& blueprint() const { return blueprint_; }
    bool isEmpty() const { return blueprint_ == nullptr; }

    // Layout.
    View padding(double all = 8) const;
    View padding(EdgeInsets insets) const;
    View frame(std::optional<double> width, std::optional<double> height, Alignment alignment = {}) const;
    View frame(FlexibleFrame frame) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;
    // A value under key K that the custom layout the view sits in reads (LayoutSubview::value); the
    // layout modifiers written after it carry it on.
    template <LayoutValueKey K> View layoutValue(typename K::Value value) const;
    View offset(double x, double y) const;
    View background(View behind, Alignment alignment = {}) const;
    View background(Paint paint) const;
    View overlay(View over, Alignment alignment = {}) const;

    // The environment of the subtree.
    View foreground(Paint paint) const;
    View font(Font font) const;
    View tint(Color accent) const;
    View colorScheme(ColorScheme scheme) const;
    View layoutDirection(LayoutDirection direction) const;
    View lineLimit(std::optional<int> lines) const;
    // The texts inside can be selected by dragging or a double click, and copied.
    View textSelection(bool enabled = true) const;
    View truncationMode(TruncationMode mode) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View lineSpacing(double points) const;
    View tracking(double points) const;
    View minimumScaleFactor(double factor) const;
    View monospacedDigits() const;
    View disabled(bool disabled = true) const;
    View environment(std::function<void(Environment&)> change) const;
    template <EnvironmentKey K> View environment(typename K::Value value) const {
        return environment([value](Environment& e) { e.setValue<K>(value); });
    }

    // Drawing effects.
    View opacity(double opacity) const;
    View shadow(Color color, double radius, double x = 0, double y = 0) const;
    View blur(double radius) const;
    View clipShape(Shape shape) const;
    View clipped() const;
    // What the view draws, its shadows included, is kept as much as the gradient's alpha at each
    // point of the view's frame says.
    View mask(LinearGradient gradient) const;
    View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center()) const;
    View rotationEffect(double degrees, UnitPoint anchor = UnitPoint::center()) const;
    // Keeps its place in layout but is neither drawn nor hit.
    View hidden(bool hidden = true) const;

    // Identity and accessibility.
    View id(Id id) const;
    // A view with an id that leaves its parent (a page the person left) is kept away from the tree,
    // with its nodes, their layout and what they drew, among the last `most` of its parent kept so;
    // a view of its identity that comes back there takes the kept nodes and updates them, building
    // only what changed. It comes back as a new view would: its own state, its controls, scroll
    // offsets and popovers start afresh, it appears again, and it disappeared when it left. What
    // the kept views drew waits in the layer cache, which bounds it. The window drops them when it
    // closes.
    View keptWhileAway(std::size_t most) const;
    View accessibilityIdentifier(std::string identifier) const;
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;
    View accessibilityHint(std::string hint) const;
    View accessibilityHidden(bool hidden = true) const;
    View accessibilityHeader() const;
    View accessibilitySelected(bool selected = true) const;
    View accessibilityAction(std::string name, std::function<void()> perform) const;
    View accessibilityContainer() const;
    // One element for the view and what it holds: their texts read as one, or its label alone.
    View accessibilityElement(AccessibilityChildren children) const;

    // Input.
    View onTap(std::function<void()> action) const;
    View onHover(std::function<void(bool)> inside) const;
    // Keys reach the focused view first, then the views around it up the tree, until one handles it.
    View onKeyPress(std::function<KeyResult(const KeyPress&)> handler) const;
    View keyboardShortcut(std::uint16_t keyCode, std::uint64_t modifiers = 0) const;
    View allowsHitTesting(bool allowed) const;
    View contentShape(Shape shape) const;
    View cursor(Cursor cursor) const;
    View help(std::string text) const;
    View focusable(bool focusable = true) const;
    View focused(Binding<bool> focused) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;

    // Geometry after layout.
    View coordinateSpace(std::string name) const;
    // Called after layout whenever the view's frame in the named space (empty: the window) changes.
    View onGeometryChange(std::string space, std::function<void(const Rect&)> changed) const;
    template <PreferenceKey K> View preference(typename K::Value value) const;
    // A value made from where the view sits once laid out (its frame in a named coordinate space).
    template <PreferenceKey K>
    View anchorPreference(std::function<typename K::Value(const GeometryProxy&)> make) const;
    template <PreferenceKey K>
    View onPreferenceChange(std::function<void(const typename K::Value&)> changed) const;
    // An overlay built after layout from the combined value of the views inside.
    template <PreferenceKey K>
    View overlayPreferenceValue(std::function<View(const typename K::Value&)> overlay,
                                Alignment alignment = {}) const;

    // Presentation.
    View popover(Binding<bool> isPresented, std::function<View()> content,
                 PopoverEdge edge = PopoverEdge::bottom) const;
    // A sheet over the view, centred on a dimmed backdrop; Escape or the environment's dismiss ends it.
    View sheet(Binding<bool> isPresented, std::function<View()> content) const;

    View withAttributes(const std::function<void(Attributes&)>& edit) const;

private:
    View overlayPreference(std::type_index key, PreferenceReader reader,
                           std::function<View(const std::shared_ptr<void>&)> overlay,
                           Alignment alignment) const;

    BlueprintPtr blueprint_;
};

template <LayoutValueKey K> View View::layoutValue(typename K::Value value) const {
    using V = typename K::Value;
    LayoutValue entry{typeid(K), std::make_shared<const V>(std::move(value)), nullptr};
    if constexpr (std::equality_comparable<V>) {
        entry.equal = [](const void* a, const void* b) {
            return *static_cast<const V*>(a) == *static_cast<const V*>(b);
        };
    }
    return withAttributes([&entry](Attributes& a) {
        std::erase_if(a.layoutValues, [&](const LayoutValue& v) { return v.key == entry.key; });
        a.layoutValues.push_back(entry);
    });
}

// Several views as one: in a container they become its children.
View Group(std::vector<View> views);

template <PreferenceKey K> View View::preference(typename K::Value value) const {
    auto shared = std::make_shared<const typename K::Value>(std::move(value));
    return withAttributes([shared](Attributes& a) {
        a.preferences.push_back({typeid(K), [shared](const GeometryProxy&) { return shared; }});
    });
}

template <PreferenceKey K>
View View::anchorPreference(std::function<typename K::Value(const GeometryProxy&)> make) const {
    return withAttributes([make](Attributes& a) {
        a.preferences.push_back({typeid(K), [make](const GeometryProxy& g) {
                                     return std::shared_ptr<const void>(
                                         std::make_shared<typename K::Value>(make(g)));
                                 }});
    });
}

namespace detail {
template <PreferenceKey K> PreferenceReader preferenceReader(std::function<void(const void*)> onChange) {
    using V = typename K::Value;
    PreferenceReader reader;
    reader.key = typeid(K);
    reader.initial = [] { return std::shared_ptr<void>(std::make_shared<V>(K::defaultValue())); };
    reader.reduce = [](void* all, const void* next) {
        K::reduce(*static_cast<V*>(all), *static_cast<const V*>(next));
    };
    reader.equal = [](const void* a, const void* b) {
        if constexpr (std::equality_comparable<V>) {
            return *static_cast<const V*>(a) == *static_cast<const V*>(b);
        } else {
            return false;
        }
    };
    reader.onChange = std::move(onChange);
    return reader;
}
} // namespace detail

template <PreferenceKey K>
View View::onPreferenceChange(std::function<void(const typename K::Value&)> changed) const {
    auto reader = detail::preferenceReader<K>(
        [changed](const void* value) { changed(*static_cast<const typename K::Value*>(value)); });
    return withAttributes([reader](Attributes& a) { a.preferenceReaders.push_back(reader); });
}

template <PreferenceKey K>
View View::overlayPreferenceValue(std::function<View(const typename K::Value&)> overlay,
                                  Alignment alignment) const {
    return overlayPreference(
        typeid(K), detail::preferenceReader<K>(nullptr),
        [overlay](const std::shared_ptr<void>& value) {
            return overlay(*static_cast<const typename K::Value*>(value.get()));
        },
        alignment);
}

} // namespace marlet::platform::ui

#include "platform/ui/ComponentBlueprint.hpp"
