#pragma once

#include "platform/foundation/RawValues.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace marlet {

// Least body: only the seven features and their stored identifiers; their symbols, titles, colours,
// pages, row states and key sets are missing.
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

} // namespace marlet
