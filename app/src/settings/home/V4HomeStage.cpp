/*
 * Draws the chosen feature's stage and drives its demo scene. The body turns reduce motion, the
 * stand's settings and window visibility into a player mode, and a hidden view keyed by that mode
 * applies it to the player when it appears. The player then publishes steps and cycles, which the
 * scene card reads to draw the clock and the dots. Measuring copies leave early with the same
 * column and scene area but no player, so both kinds must keep sharing those two helpers for their
 * sizes to match.
 */
#include "settings/home/V4HomeStage.hpp"

#include "common/InterfaceText.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/home/V4EllipseGlow.hpp"
#include "settings/home/V4HomeFeatureIcon.hpp"
#include "settings/home/V4HomeSideBySide.hpp"
#include "settings/home/V4HomeSizing.hpp"
#include "settings/home/V4WindowVisibility.hpp"
#include "settings/scenes/V4HomeSceneClock.hpp"

#include <memory>
#include <string>

namespace marlet {
namespace {

using Player = V4HomeScenePlayer;

ui::Shape stageRounded(double radius) {
    return ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
}

// A 2-point band of the card's outline along its top edge and corners.
ui::Shape topRim() {
    // The lower outline runs the other way round, so under a nonzero winding fill the overlap
    // cancels and the top band is left. The lower copy also reaches 2 points below the card; the
    // stage's clipShape cuts that part off.
    return ui::Shape::custom("top-rim(16 continuous)", [](const ui::Rect& rect) {
        ui::Path band;
        band.addRoundedRect(rect, 16, ui::CornerStyle::continuous);
        ui::Path lower;
        lower.addRoundedRect({{rect.minX(), rect.minY() + 2}, rect.size}, 16, ui::CornerStyle::continuous);
        band.addPath(lower.reversed());
        return band;
    });
}

// One step's dot: wide and in the tint while its step is on show.
struct StepDot {
    bool on = false;
    ui::Color tint;
    ui::Color off;
    bool still = false; // reduce motion: no easing between dots

    ui::View body(ui::Context& context) const {
        const double f =
            context.animated(on ? 1.0 : 0.0, still ? ui::Animation::linear(0) : ui::Animation::easeOut(0.2));
        // The dot grows from 5 to 14 points as f goes from 0 to 1; halfway it is 9.5 wide, in the
        // middle of the two colours.
        return ui::Shape::capsule().fill(lerp(off, tint, f)).frame(5 + 9 * f, 5);
    }
};

// The room the scene takes in its card, around the scene's clock.
ui::View sceneArea(ui::View clock) {
    // Used by the card on show and by the measuring copy, so a change to the padding alters both
    // sizes together.
    return clock.padding({12, 12, 22, 12}).frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity});
}

// The card the scene plays in: it reads the player's step, so a new step rebuilds only the card.
struct SceneCard {
    std::shared_ptr<Player> player;
    V4HomeScene scene;
    InterfaceText what;
    ui::Color tint;
    V4Palette p;
    bool playing = false;
    // Passed on to the dots alone; whether the clock moves depends on `playing`.
    bool still = false;
    std::function<void()> click;

    ui::View body() const {
        const int step = player->step.get();
        const int cycle = player->cycle.get();
        std::optional<ui::Animation> animation;
        // The clock runs towards step + 1 for as long as one tick lasts, so at step 2 it gets from
        // 2.0 to 3.0 just as the next step is due. Step 0 gets no animation, since a new cycle
        // begins there with a new clock.
        if (playing && step >= 1) {
            animation = ui::Animation::linear(sceneStepSeconds);
        }
        std::vector<ui::View> dots;
        for (int each = 0; each < scene.count; ++each) {
            dots.push_back(StepDot{each == step, tint, p.ctlLine(), still});
        }
        // The cycle is the clock's identity. Without it, starting over in a four-step scene would
        // be a change of the same clock from 4.0 back to 1.0 instead of a fresh start.
        ui::View clock = ui::View(V4HomeSceneClock{step + 1.0, scene.count, scene.draw, animation})
                             .id(static_cast<std::int64_t>(cycle))
                             .accessibilityHidden();
        ui::View glows = ui::ZStack({ui::Shape::rectangle().fill(p.dark ? ui::Color::hex(0x03090E, 0.55)
                                                                        : ui::Color::white().opacity(0.72)),
                                     V4EllipseGlow{tint.opacity(0.22), 220, 170, {0.04, 1.08}, 0.7},
                                     V4EllipseGlow{tint.opacity(0.4), 240, 190, {0.88, -0.06}, 0.7}});
        // The clip follows the background so that the glows end at the rounded corners, and the
        // border is drawn after it. The content shape makes the whole rectangle take clicks, and
        // the border lets them through.
        return sceneArea(std::move(clock))
            .background(std::move(glows))
            .overlay(ui::HStack({.spacing = 5}, std::move(dots)).accessibilityHidden().padding({.bottom = 9}),
                     ui::Alignment::bottom())
            .clipShape(stageRounded(12))
            .overlay(stageRounded(12).strokeBorder(p.line(), {.lineWidth = 0.5}).allowsHitTesting(false))
            .contentShape(ui::Shape::rectangle())
            .onTap(click)
            .accessibilityLabel(what.resolved());
    }
};

} // namespace

Player::Mode V4HomeStage::mode(bool reduceMotion, bool windowVisible) const {
    // Tested first, so neither the stand's pinned step nor window visibility changes what is
    // measured: a scene of 4 steps is held at step 3.
    if (sizing) {
        return Player::Mode::hold(scene.count - 1);
    }
    const bool holdFinal = reduceMotion || V4StandOverrides::standMic();
    // A pinned step wins over `holdFinal`, so under reduce motion a scene pinned on step 1 still
    // shows step 1.
    return Player::mode(scene.count, holdFinal, Player::pinnedStep(), windowVisible);
}

ui::View V4HomeStage::column(ui::View card) const {
    // The qualifier is needed because the variable's own name already hides the function in its
    // initializer.
    const ui::Color tint = marlet::tint(state.feature, p);
    // The texts keep the width they are offered and take the full height their wrapped lines need,
    // so a longer sentence makes the header taller.
    ui::View header =
        ui::CustomLayout(
            V4HomeSideBySide{11},
            {V4HomeFeatureIcon{std::string(symbolName(state.feature)), tint, 36, p},
             ui::VStack(
                 {.alignment = ui::HorizontalAlignment::leading, .spacing = 3},
                 {V4Font::styled(
                      ui::Text(title(state.feature)),
                      {.size = 14, .weight = ui::FontWeight::semibold, .lineHeight = 1.3, .tracking = -0.01})
                      .foreground(p.ink())
                      .fixedSize(false, true),
                  V4Font::styled(ui::Text(what), {.size = 11.5, .lineHeight = 1.4})
                      .foreground(p.sec())
                      .fixedSize(false, true)})
                 .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})})
            .padding({13, 14, 11, 14});
    // The footer's minimum height of 40 includes its padding, as the frame is applied after it.
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {std::move(header), card.padding(ui::EdgeInsets::horizontal(10)),
         footer.padding({9, 14, 11, 14})
             .frame({.maxWidth = ui::infinity, .minHeight = 40, .alignment = ui::Alignment::leading()})});
}

ui::View V4HomeStage::body(ui::Context& context) const {
    if (sizing) {
        // Only what takes room, laid out as the stage on show lays it out at the held step: the copy is
        // never drawn, and the page builds one per feature on every visit.
        const ui::View clock =
            V4HomeSceneClock{mode(false, true).step + 1.0, scene.count, scene.draw, std::nullopt};
        // Set for the whole column, so that probe marks inside it, such as any in the footer, do
        // not record the copy's frames.
        return column(sceneArea(clock))
            .environment<V4HomeSizingKey>(true)
            .accessibilityIdentifier("settings-home-stage");
    }
    // Kept in view state because the step, the rest count and the timer must outlast a rebuild of
    // this body.
    const std::shared_ptr<Player> player = context.state(std::make_shared<Player>()).get();
    // Starts as true, so the first mode can be play before the window's visibility has been
    // reported.
    const ui::State<bool> windowVisible = context.state(true);
    const bool reduceMotion = context.environment().reduceMotion;
    const Player::Mode now = mode(reduceMotion, windowVisible.get());
    const ui::Color tint = marlet::tint(state.feature, p);

    // Clicks restart only a scene that plays for someone looking.
    auto click = [player, reduceMotion, windowVisible] {
        // In the first three cases the mode is a hold and no timer runs, so a restart would leave
        // the scene stuck at step 0. The state is read at the time of the click, not when the body
        // was built.
        if (reduceMotion || V4StandOverrides::standMic() || Player::pinnedStep() || !windowVisible.get()) {
            return;
        }
        player->restart();
    };
    ui::View card =
        SceneCard{player, scene, what, tint, p, now.kind == Player::Mode::Kind::play, reduceMotion, click};
    const MarletSettingsPalette& look = p.settings();
    // The shadows come after the clip, which would otherwise cut them off at the card's edge.
    ui::View stage =
        column(std::move(card))
            .background(
                ui::ZStack({stageRounded(16).fill(p.group()),
                            V4EllipseGlow{tint.opacity(p.dark ? 0.18 : 0.117), 360, 220, {1, 0}, 0.72},
                            topRim().fill(tint)}))
            .clipShape(stageRounded(16))
            .overlay(stageRounded(16).strokeBorder(look.cardEdge, {.lineWidth = 0.5}).allowsHitTesting(false))
            .shadow(look.cardShadow, p.dark ? 14 : 12, 0, p.dark ? 10 : 8)
            .shadow(look.cardFineShadow, 1, 0, 1);

    // The player follows the mode: a new mode is a new watcher, whose appearance applies it.
    std::vector<ui::View> behind{
        ui::Shape::rectangle()
            .fill(ui::Color::clear())
            .frame(0, 0)
            .id(now.key())
            .onAppear([player, now, count = scene.count] { player->apply(now, count); }),
        V4WindowVisibility{windowVisible.binding()}};
    // As a background, the watchers take no room in the layout. When the mode goes from "play" to
    // "pause", the key changes, a new watcher appears and apply() runs; a rebuild in the same mode
    // leaves the player alone. Stopping on disappearance ends the timer at once, even while a
    // click handler still holds the player.
    return stage.background(ui::ZStack(std::move(behind)))
        .environment<V4HomeSizingKey>(false)
        .onDisappear([player] { player->stop(); })
        .accessibilityContainer()
        .accessibilityIdentifier("settings-home-stage");
}

} // namespace marlet
