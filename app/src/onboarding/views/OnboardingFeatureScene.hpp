#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settings/home/V4HomeKeys.hpp"
#include "settings/home/V4HomeScenePlayer.hpp"

#include <memory>
#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// A home feature's demo scene played in the tour, magnified, with the keys of the manual fix under
// it when that fix is free. It plays only while its window can be seen and motion is allowed; a still
// scene shows its finished picture, a demonstration stand its pinned step. Each cycle starts from a
// fresh scene; leaving stops the player.
struct OnboardingFeatureScene {
    static constexpr double sceneWidth = 256;
    static constexpr double magnification = 1.5;
    static constexpr ui::Size sceneFrame{384, 210};
    static constexpr double layoutSceneBodyHeight = 40;
    static constexpr std::string_view identifier = "onboarding-feature-scene";
    static constexpr std::string_view keyRowIdentifier = "onboarding-feature-keys";

    V4HomeFeature feature = V4HomeFeature::layout;
    V4HomeKeys keys;
    V4Palette p;
    ui::Color tint;
    bool motionEnabled = true;
    // The player the view keeps from its first appearance on; none: a fresh one.
    std::shared_ptr<V4HomeScenePlayer> player;

    V4HomeScenePlayer::Mode playerMode(bool reduceMotion, bool windowVisible) const;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
