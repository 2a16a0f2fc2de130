/*
 * Works a row's state out of the settings given and keeps no link to them, so it has to be made
 * again after a setting changes.
 */
#include "settings/home/V4HomeFeatureState.hpp"

namespace marlet {

V4HomeFeatureState V4HomeFeatureState::make(V4HomeFeature feature, const V4HomeSettings& settings) {
    switch (feature) {
    case V4HomeFeature::dictation:
        return {feature, true, false, false};
    case V4HomeFeature::polish: {
        // With proofreading enabled but no key stored, the row shows off with a disabled switch;
        // the stored choice counts again once a key exists.
        const bool hasKey = settings.punctuationKey.has_value();
        return {feature, settings.punctuationEnabled && hasKey, true, !hasKey};
    }
    case V4HomeFeature::commands:
        return {feature, settings.commandKey.has_value(), true, false};
    case V4HomeFeature::selection:
        return {feature, settings.selectionActionsEnabled, true, false};
    case V4HomeFeature::meetings:
        return {feature, settings.meetingsEnabled, true, false};
    case V4HomeFeature::layout:
        return {feature, settings.layoutEnabled, true, false};
    case V4HomeFeature::clipboard:
        return {feature, settings.clipOn, true, false};
    }
    // Reached only by a value outside the enumeration: off, with no switch.
    return {feature};
}

} // namespace marlet
