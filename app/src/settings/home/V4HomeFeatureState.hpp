#pragma once

#include "settings/home/V4HomeFeature.hpp"
#include "settings/home/V4HomeSettings.hpp"

namespace marlet {

// How one feature row of the home page stands: whether the feature works now, and whether its
// switch is there and can be operated.
struct V4HomeFeatureState {
    V4HomeFeature feature = V4HomeFeature::dictation;
    bool on = false;
    bool hasSwitch = false;
    bool switchDisabled = false;

    // Dictation is always on and has no switch; proofreading is on only with a key, and its switch
    // waits for one; voice commands are on exactly while a key is stored.
    static V4HomeFeatureState make(V4HomeFeature feature, const V4HomeSettings& settings);

    bool operator==(const V4HomeFeatureState&) const = default;
};

} // namespace marlet
