#pragma once

#include "platform/ui/Binding.hpp"
#include "platform/ui/Cursor.hpp"
#include "platform/ui/Effect.hpp"
#include "platform/ui/Environment.hpp"
#include "platform/ui/GeometryProxy.hpp"
#include "platform/ui/Id.hpp"
#include "platform/ui/KeyPress.hpp"
#include "platform/ui/Shape.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace marlet::platform::ui {

// A named action an assistive technology can perform on the element, beside its default one.
struct AccessibilityAction {
    std::string name;
    std::function<void()> perform;
};

// How an element takes the views inside it: as elements of their own beside it, as elements it
// holds (a group the person steps into), read with it as one reading, or not at all (its label says
// all there is).
enum class AccessibilityChildren { separate, contain, combine, ignore };

struct AccessibilityInfo {
    std::string identifier{};
    std::string label{};
    std::optional<std::string> value{};
    std::string hint{}; // what acting on the element does, read after its label
    bool hidden = false;
    bool isHeader = false;
    bool isSelected = false;
    std::vector<AccessibilityAction> actions{};
    AccessibilityChildren children = AccessibilityChildren::separate;
};

// A value a view hands up to views around it after layout; the readers combine them by the key's rule.
//   struct ItemFramesKey { using Value = std::vector<Rect>; static Value defaultValue() { return {}; }
//                          static void reduce(Value& all, Value next) { all.insert(all.end(), ...); } };
template <class K>
concept PreferenceKey = requires(typename K::Value& all, typename K::Value next) {
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
    K::reduce(all, std::move(next));
};

struct PreferenceWriter {
    std::type_index key = typeid(void);
    std::function<std::shared_ptr<const void>(const GeometryProxy&)> value;
};

struct PreferenceReader {
    std::type_index key = typeid(void);
    std::function<std::shared_ptr<void>()> initial;
    std::function<void(void* all, const void* next)> reduce;
    std::function<bool(const void*, const void*)> equal;
    std::function<void(const void*)> onChange;
};

// A key of a value a view hands the custom layout it sits in: a type naming the value type and the
// default a layout reads from a view that carries none.
//   struct WeightKey { using Value = double; static Value defaultValue() { return 1; } };
template <class K>
concept LayoutValueKey = requires {
    typename K::Value;
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
};

// A value a view carries for the custom layout around it, by key (see View::layoutValue).
struct LayoutValue {
    std::type_index key = typeid(void);
    std::shared_ptr<const void> value;
    bool (*equal)(const void*, const void*) = nullptr; // none: equal only when the same object

    bool operator==(const LayoutValue& other) const {
        return key == other.key && (value == other.value ||
                                    (equal && other.equal == equal && equal(value.get(), other.value.get())));
    }
};

struct KeyboardShortcut {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;
};

// What modifiers add to a view without changing its layout: identity, accessibility, environment
// changes for its subtree, drawing effects, the offset it is drawn at, and what it does with input.
// Its copy and destruction are compiled once, out of line: every view kind's description copies it,
// and inline they were compiled again in nearly every source that makes views.
struct Attributes {
    Attributes();
    Attributes(const Attributes&);
    Attributes(Attributes&&) noexcept;
    Attributes& operator=(const Attributes&);
    Attributes& operator=(Attributes&&) noexcept;
    ~Attributes();

    std::optional<Id> id{};
    // How many of its parent's views that left with this set are kept to come back (View::keptWhileAway).
    std::size_t keptWhileAway = 0;
    AccessibilityInfo accessibility{};
    bool hidden = false;
    std::vector<std::function<void(Environment&)>> environment{};
    std::vector<Effect> effects{};
    Point offset{};
    double layoutPriority = 0;
    std::vector<LayoutValue> layoutValues{};
    bool hitTesting = true;
    std::optional<Shape> contentShape{};
    std::function<void()> onTap{};
    std::function<void(bool)> onHover{};
    std::vector<std::function<KeyResult(const KeyPress&)>> onKeyPress{};
    std::optional<KeyboardShortcut> keyboardShortcut{};
    std::optional<Cursor> cursor{};
    std::string help{};
    bool focusable = false;
    std::optional<Binding<bool>> focused{};
    std::vector<std::function<void()>> onAppear{};
    std::vector<std::function<void()>> onDisappear{};
    std::string coordinateSpace{};
    std::vector<PreferenceWriter> preferences{};
    std::vector<PreferenceReader> preferenceReaders{};
    std::vector<std::pair<std::string, std::function<void(const Rect&)>>> geometryWatchers{};
};

} // namespace marlet::platform::ui
