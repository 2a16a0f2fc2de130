#pragma once

#include "platform/ui/Paint.hpp"
#include "platform/ui/TextStyle.hpp"

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace marlet::platform::ui {

// An environment key of the application's own: a type naming the value type and its default.
//   struct GeometryScaleKey { using Value = double; static Value defaultValue() { return 1; } };
template <class K>
concept EnvironmentKey = requires {
    typename K::Value;
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
};

// The values a view inherits from the views around it: colour scheme, layout direction, text style,
// foreground and accent colours, whether motion is reduced and controls are enabled, and the
// application's own keys. Modifiers change it for a subtree.
struct Environment {
    ColorScheme colorScheme = ColorScheme::light;
    LayoutDirection layoutDirection = LayoutDirection::leftToRight;
    Font font = Font::system(13);
    Paint foreground = Color::label();
    Rgba accentColor{0, 122 / 255.0, 1, 1};
    bool reduceMotion = false;
    bool isEnabled = true;
    std::optional<int> lineLimit{};
    TruncationMode truncationMode = TruncationMode::tail;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
    double lineSpacing = 0;
    double tracking = 0;
    double minimumScaleFactor = 1;
    // The language the interface's texts are in, as the application names it (empty: not told). The
    // views read their texts from the application's own tables; a change of it builds every view of
    // the tree again, so each text is read anew in the language now in force.
    std::string interfaceLanguage;
    // Ends the sheet or popover the view is shown in (see dismiss()); none elsewhere.
    std::shared_ptr<const std::function<void()>> dismissAction{};

    void dismiss() const {
        if (dismissAction && *dismissAction) {
            (*dismissAction)();
        }
    }

    template <EnvironmentKey K> typename K::Value value() const {
        auto found = values_.find(typeid(K));
        return found == values_.end() ? K::defaultValue()
                                      : *static_cast<const typename K::Value*>(found->second.value.get());
    }
    template <EnvironmentKey K> void setValue(typename K::Value value) {
        using V = typename K::Value;
        Entry entry{std::make_shared<const V>(std::move(value)), nullptr};
        if constexpr (std::equality_comparable<V>) {
            entry.equal = [](const void* a, const void* b) {
                return *static_cast<const V*>(a) == *static_cast<const V*>(b);
            };
        }
        values_[typeid(K)] = std::move(entry);
    }

    Rgba resolve(const Color& color) const { return color.resolve(colorScheme, accentColor); }
    TextStyle textStyle() const;
    // Equal environments let a view skip rebuilding; the dismiss action and values without == compare
    // equal only when they are the same object.
    bool operator==(const Environment& other) const;

private:
    struct Entry {
        std::shared_ptr<const void> value;
        bool (*equal)(const void*, const void*) = nullptr;
    };
    std::map<std::type_index, Entry> values_;
};

} // namespace marlet::platform::ui
