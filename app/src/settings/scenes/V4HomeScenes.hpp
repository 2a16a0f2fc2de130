#pragma once

#include "settings/home/V4HomeFeature.hpp"
#include "settings/scenes/V4HomeScene.hpp"
#include "settings/scenes/V4SceneKit.hpp"

namespace marlet {

// The demo scene of each home feature: a short script of the feature at work in an imitated window of
// another application, drawn with the kit. Its sample texts are read in the interface language once,
// here; the short labels inside it follow the language on every frame.
namespace V4HomeScenes {

V4HomeScene make(V4HomeFeature feature, const V4SceneKit& kit);

} // namespace V4HomeScenes
} // namespace marlet
