#pragma once

#include "common/V4Text.hpp"
#include "design/V4Palette.hpp"
#include "platform/foundation/RawValues.hpp"
#include "settings/V4Page.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The features the settings home page presents, in its display order.
enum class V4HomeFeature { dictation, polish, commands, selection, meetings, layout, clipboard };

inline constexpr platform::RawValues<V4HomeFeature, 7> v4HomeFeatureNames{{{
    {V4HomeFeature::dictation, "dict"},
    {V4HomeFeature::polish, "polish"},
    {V4HomeFeature::commands, "cmd"},
    {V4HomeFeature::selection, "sel"},
    {V4HomeFeature::meetings, "meet"},
    {V4HomeFeature::layout, "layout"},
    {V4HomeFeature::clipboard, "clip"},
}}};

constexpr std::string_view rawValue(V4HomeFeature feature) {
    return v4HomeFeatureNames.rawValue(feature);
}

// Exactly the seven stored identifiers, case-sensitive; any other string is no feature.
constexpr std::optional<V4HomeFeature> v4HomeFeature(std::string_view raw) {
    return v4HomeFeatureNames.parse(raw);
}

constexpr std::array<V4HomeFeature, 7> allV4HomeFeatures() {
    std::array<V4HomeFeature, 7> features{};
    for (std::size_t i = 0; i < features.size(); ++i) {
        features[i] = v4HomeFeatureNames.table[i].first;
    }
    return features;
}

// A feature's base colour, sRGB components in 0...1.
struct V4Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const V4Rgb&) const = default;
};

// The system symbol of the feature's icon.
std::string_view symbolName(V4HomeFeature feature);
// The feature's title in the interface language.
V4Text title(V4HomeFeature feature);
// None for the clipboard, which takes the palette's accent.
std::optional<V4Rgb> rgb(V4HomeFeature feature);
// The base colour with a quarter of its saturation taken away, at its lightness; the clipboard's
// follows the colour way and the appearance.
platform::ui::Color tint(V4HomeFeature feature, const V4Palette& p);
// The settings page the feature's link opens.
V4Page page(V4HomeFeature feature);

} // namespace marlet
