#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/home/V4HomeFeatureState.hpp"
#include "settings/home/V4HomeScenePlayer.hpp"
#include "settings/scenes/V4HomeScene.hpp"

#include <string>

namespace marlet {

// The home page's stage: the chosen feature's icon, title and line, a card in which its demo scene
// plays, and the page's footer. It plays the scene while its window can be seen, holds it finished
// under reduce motion or on a stand (or on the stand's step), and restarts it on a click. A measuring
// copy (`sizing`) holds the finished scene, watches nothing and draws nothing around it.
struct V4HomeStage {
    V4HomeFeatureState state;
    InterfaceText what; // the line under the title, and the scene card's spoken label
    V4HomeScene scene;
    ui::View footer;
    V4Palette p;
    bool sizing = false;

    // How the player runs in these surroundings.
    V4HomeScenePlayer::Mode mode(bool reduceMotion, bool windowVisible) const;
    ui::View body(ui::Context& context) const;

private:
    // The header, `card` and the footer, as the stage lays them out.
    ui::View column(ui::View card) const;
};

} // namespace marlet
