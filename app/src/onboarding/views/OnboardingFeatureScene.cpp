/*
 * Plays a home scene inside the tour, driven by a shared player. The body derives a mode from the
 * motion settings and the window's visibility, and an invisible watcher keyed by that mode applies
 * it to the player along with the scene's step count. The player's step then reaches SceneArea,
 * which passes it to the scene clock for drawing. The player is stopped when the view disappears.
 */
#include "onboarding/views/OnboardingFeatureScene.hpp"

#include "common/InterfaceText.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4WindowVisibility.hpp"
#include "settings/scenes/V4HomeSceneClock.hpp"
#include "settings/scenes/V4HomeScenes.hpp"
#include "settings/scenes/V4SceneFrame.hpp"
#include "settings/scenes/V4SceneKit.hpp"

#include <memory>

namespace marlet {
namespace {

using Player = V4HomeScenePlayer;

// Makes the scene afresh from the view's fields whenever its count or a frame is needed, so no
// scene is stored that could fall behind the palette, tint or keys.
V4HomeScene sceneOf(const OnboardingFeatureScene& view) {
    return V4HomeScenes::make(view.feature, V4SceneKit{view.p, view.tint, view.keys,
                                                       OnboardingFeatureScene::layoutSceneBodyHeight});
}

// The scene itself: it alone reads the player's step, so a new step rebuilds only the scene.
struct SceneArea {
    std::shared_ptr<Player> player;
    OnboardingFeatureScene scene;
    bool playing = false;

    ui::View body() const {
        const int step = player->step.get();
        // Left empty at step 0, so a return to the start cuts over at once instead of running
        // backwards through the scene. It is also empty when the mode is not play.
        std::optional<ui::Animation> animation;
        if (playing && step > 0) {
            animation = ui::Animation::linear(sceneStepSeconds);
        }
        // The draw closure captures this copy and not the SceneArea, so it does not depend on the
        // area still being alive when a frame is drawn.
        const OnboardingFeatureScene owner = scene;
        // The clock's target is one past the step: going from step 1 to step 2 moves it from 2.0
        // to 3.0 over sceneStepSeconds while playing. The cycle serves as the identity, so a new
        // cycle starts with a fresh clock. The inner frame sets the width the scene is laid out
        // in, and the outer one reserves room for the magnified result, because scaling changes
        // the drawing and not its layout size.
        return ui::View(
                   V4HomeSceneClock{step + 1.0, sceneOf(scene).count,
                                    [owner](const V4SceneFrame& frame) { return sceneOf(owner).draw(frame); },
                                    animation})
            .id(static_cast<std::int64_t>(player->cycle.get()))
            .frame(OnboardingFeatureScene::sceneWidth, std::nullopt)
            .scaleEffect(OnboardingFeatureScene::magnification, OnboardingFeatureScene::magnification)
            .frame(OnboardingFeatureScene::sceneFrame.width, OnboardingFeatureScene::sceneFrame.height);
    }
};

ui::View keyRow(const V4Palette& p) {
    // Borrows the palette by reference, which holds because both calls happen before keyRow
    // returns. The caps are hidden from accessibility, leaving the sentence beside them to be
    // read.
    auto cap = [&p] {
        const ui::Shape face = ui::Shape::roundedRectangle(4, ui::CornerStyle::continuous);
        return ui::Text::verbatim("⇧")
            .font(ui::Font::system(13))
            .foreground(p.ink())
            .frame(27, 24)
            .background(face.fill(p.fill()))
            .overlay(face.stroke(p.line(), {.lineWidth = 0.8}))
            .accessibilityHidden();
    };
    return ui::HStack({.spacing = 6},
                      {cap(), cap(),
                       ui::Text(InterfaceText::written([&] { return V4HomeCopy::onDemand(); }))
                           .font(ui::Font::custom("Avenir Next", 12).weighted(ui::FontWeight::medium))
                           .foreground(p.sec())
                           .fixedSize(false, true)})
        .accessibilityIdentifier(std::string(OnboardingFeatureScene::keyRowIdentifier));
}

} // namespace

Player::Mode OnboardingFeatureScene::playerMode(bool reduceMotion, bool windowVisible) const {
    // Either the system's setting or the view's own switch is enough to ask for a still scene.
    const bool still = reduceMotion || !motionEnabled;
    return Player::mode(sceneOf(*this).count, still, Player::pinnedStep(), windowVisible);
}

ui::View OnboardingFeatureScene::body(ui::Context& context) const {
    // Held in view state so that the step and the cycle carry over when the body is rebuilt. A
    // player handed in by the owner is preferred; otherwise the view makes one.
    const std::shared_ptr<Player> player =
        context.state(this->player ? this->player : std::make_shared<Player>()).get();
    // Starts as false, so until V4WindowVisibility reports through the binding the mode is worked
    // out as for a window that cannot be seen.
    const ui::State<bool> windowVisible = context.state(false);
    const Player::Mode mode = playerMode(context.environment().reduceMotion, windowVisible.get());
    const int count = sceneOf(*this).count;

    // The area receives the player itself and not its current step, which keeps this body from
    // depending on the step.
    std::vector<ui::View> column{SceneArea{player, *this, mode.kind == Player::Mode::Kind::play}};
    if (keys.manualFlip) {
        column.push_back(keyRow(p));
    }
    // A new mode is a new watcher, whose appearance applies it; an unchanged one does nothing.
    ui::View watchers = ui::ZStack({ui::Shape::rectangle()
                                        .fill(ui::Color::clear())
                                        .frame(0, 0)
                                        .id(mode.key())
                                        .onAppear([player, mode, count] { player->apply(mode, count); }),
                                    V4WindowVisibility{windowVisible.binding()}});
    // The watchers sit in the background, where they add no child or spacing to the column. The
    // closure for disappearing shares ownership of the player, so it is still there to be stopped.
    return ui::VStack({.spacing = 18}, std::move(column))
        .padding(22)
        .background(std::move(watchers))
        .onDisappear([player] { player->stop(); })
        .accessibilityContainer()
        .accessibilityIdentifier(std::string(identifier));
}

} // namespace marlet
