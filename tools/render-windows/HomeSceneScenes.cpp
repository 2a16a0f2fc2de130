// The home stage of every feature at every settled step of its demo scene, light and dark, held there
// as a demonstration stand holds it; one frame of each scene in the middle of a fade; and the layout
// scene without a layout example, as an interface language outside the layout pair draws it.
#include "common/V4Text.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeStage.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/scenes/V4HomeScenes.hpp"
#include "settings/scenes/V4SceneScripts.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

constexpr ui::Size stageSize{416, 470};
constexpr std::int64_t pKey = 35; // the proofreading key of the pictures: ⌃⌥P
// What the stage leaves the scene: the card's 10 and the clock's 12 on each side.
constexpr ui::Size frameSize{372, 300};

constexpr V4HomeFeature homeFeatures[] = {
    V4HomeFeature::dictation, V4HomeFeature::polish, V4HomeFeature::commands, V4HomeFeature::selection,
    V4HomeFeature::meetings,  V4HomeFeature::layout, V4HomeFeature::clipboard};

V4HomeKeys keys() {
    return {*ShortcutBinding::modifierOnly(platform::KeyCode::rightCommand),
            ShortcutBinding::modifierOnly(platform::KeyCode::rightOption),
            ShortcutBinding::make(pKey, ShortcutBinding::controlFlag | ShortcutBinding::optionFlag,
                                  ShortcutBinding::Kind::key, std::nullopt),
            false, false};
}

V4SceneKit kit(V4HomeFeature feature, ui::ColorScheme scheme) {
    const V4Palette p = V4Palette::current(scheme);
    return {p, tint(feature, p), keys()};
}

ui::View stage(V4HomeFeature feature, ui::ColorScheme scheme) {
    const V4Palette p = V4Palette::current(scheme);
    ui::View footer = ui::Button(
        v4CaptionText(InterfaceText::written([feature] { return V4HomeCopy::settingsLink(feature); }), false),
        [] {}, V4ButtonStyle{p, false});
    return ui::View(
               V4HomeStage{{feature, true, feature != V4HomeFeature::dictation, false},
                           InterfaceText::written([feature] { return V4HomeCopy::detail(feature, keys()); }),
                           V4HomeScenes::make(feature, kit(feature, scheme)),
                           std::move(footer),
                           p,
                           false})
        .padding(0)
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::top()});
}

// The stage held on `step` the way a stand holds it, drawn once the hold has been applied.
std::optional<ui::Bitmap> heldStage(const std::shared_ptr<platform::ManualClock>& clock,
                                    V4HomeFeature feature, ui::ColorScheme scheme, int step) {
    auto& environment = platform::Environment::current();
    environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
    environment.set("MARLET_STAND_MIC", "");
    environment.set("MARLET_STAND_HOME_STEP", std::to_string(step));
    ui::Environment look;
    look.colorScheme = scheme;
    ui::ImageRenderer renderer(stage(feature, scheme), look);
    renderer.render(stageSize, 2, ui::Color::windowBackground());
    // The step dots ease to the held step over 0.2 s.
    clock->advance(0.5);
    ui::Bitmap bitmap = renderer.render(stageSize, 2, ui::Color::windowBackground());
    environment.set("MARLET_STAND_MIC", std::nullopt);
    environment.set("MARLET_STAND_HOME_STEP", std::nullopt);
    return bitmap;
}

// Where each scene is halfway through a fade: the step and the seconds into it.
struct MidFade {
    V4HomeFeature feature;
    int step;
    double local;
};
constexpr MidFade midFades[] = {
    {V4HomeFeature::dictation, 3, 0.12},  {V4HomeFeature::polish, 2, 0.125},
    {V4HomeFeature::commands, 3, 0.5},    {V4HomeFeature::selection, 4, 0.1},
    {V4HomeFeature::meetings, 3, 0.125},  {V4HomeFeature::layout, 2, 0.125},
    {V4HomeFeature::clipboard, 2, 0.125},
};

ui::View sceneFrame(const V4HomeScene& scene, int step, double local) {
    return scene.draw({scene.count, step, local})
        .padding(12)
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::top()});
}

} // namespace

void addHomeSceneScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    for (const ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        for (const V4HomeFeature feature : homeFeatures) {
            const int count = V4HomeScenes::make(feature, kit(feature, scheme)).count;
            for (int step = 0; step < count; ++step) {
                scenes.add({.name = "home-scene-" + std::string(rawValue(feature)) + "-step" +
                                    std::to_string(step) + schemeSuffix(scheme),
                            .size = stageSize,
                            .view = nullptr,
                            .scheme = scheme,
                            .picture = [clock, feature, scheme, step] {
                                return heldStage(clock, feature, scheme, step);
                            }});
            }
        }
    }
    const ui::Size padded{frameSize.width + 24, frameSize.height + 24};
    for (const MidFade& fade : midFades) {
        scenes.add({.name = "home-scene-" + std::string(rawValue(fade.feature)) + "-fade-light",
                    .size = padded,
                    .view = [fade] {
                        return sceneFrame(
                            V4HomeScenes::make(fade.feature, kit(fade.feature, ui::ColorScheme::light)),
                            fade.step, fade.local);
                    }});
    }
    for (const int step : {0, 2, 3}) {
        scenes.add({.name = "home-scene-layout-no-example-step" + std::to_string(step) + "-light",
                    .size = padded,
                    .view = [step] {
                        const V4SceneKit drawing = kit(V4HomeFeature::layout, ui::ColorScheme::light);
                        return sceneFrame(
                            V4SceneScripts::layout(drawing, std::nullopt,
                                                   V4HomeCopy::capitalizedFirst(V4Text::localized("hello"))),
                            step, 1.5);
                    }});
    }
}

} // namespace marlet::tools
