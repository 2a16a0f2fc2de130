// The first run's magic-wand scene on a 1512 by 982 screen at one pixel a point, the presence at the
// top centre: the intro's swirl, the wand waiting, the light's flight and arrival, the reveal, and
// the reduced-motion welcome, drawn on the GPU; and its guidance card, full and compact, in the
// interface language its default texts are written in.
#include "onboarding/magic/MagicHUD.hpp"
#include "onboarding/magic/MagicRenderer.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>

namespace marlet::tools {
namespace {

constexpr int magicWidth = 1512;
constexpr int magicHeight = 982;

struct MagicMoment {
    const char* name;
    bool reduced;
    // Scene time when there is no cast; otherwise the cast's time and the time since it.
    float time;
    std::optional<float> elapsed;
};

std::shared_ptr<MagicScene> magicSceneAt(const MagicMoment& moment) {
    auto scene = std::make_shared<MagicScene>(static_cast<float>(magicWidth) / magicHeight);
    scene->setReducedMotion(moment.reduced);
    scene->setPresenceScale(900.0f / magicHeight);
    scene->setDestination({scene->size()[0] / 2, 900 - 23.25f * scene->presenceScale()});
    // A slow sweep to the left and up, as a hand would start a wave.
    for (float t = 0; t < moment.time; t += 1.0f / 60) {
        const float u = t / std::max(moment.time, 0.01f);
        scene->pointerMoved({scene->size()[0] / 2 - 260 * u, 450 + 120 * u});
        scene->update(1.0f / 60);
    }
    if (moment.elapsed) {
        scene->cast();
        while (scene->elapsed() < *moment.elapsed - 1e-4f) {
            scene->update(std::min(1.0f / 60, *moment.elapsed - scene->elapsed()));
        }
    }
    return scene;
}

std::optional<platform::ui::Bitmap> magicFrame(const MagicMoment& moment) {
    auto renderer = MagicRenderer::make(magicSceneAt(moment));
    auto image =
        renderer ? (*renderer)->snapshot(magicWidth, magicHeight) : std::unexpected(renderer.error());
    if (!image) {
        std::fprintf(stderr, "render-windows: the magic scene was not drawn (no GPU?)\n");
        return std::nullopt;
    }
    return std::move(*image);
}

} // namespace

void addMagicScenes(SceneList& scenes) {
    const MagicMoment moments[] = {
        {"magic-intro-0.8", false, 0.8f, std::nullopt}, {"magic-waiting-2.0", false, 2.0f, std::nullopt},
        {"magic-flight-0.9", false, 2.4f, 0.9f},        {"magic-arrival-1.5", false, 2.4f, 1.5f},
        {"magic-reveal-3.0", false, 2.4f, 3.0f},        {"magic-reduce-motion-1.0", true, 1.0f, 1.0f}};
    for (const auto& moment : moments) {
        scenes.add({.name = moment.name,
                    .size = {magicWidth, magicHeight},
                    .view = nullptr,
                    .scale = 1,
                    .picture = [moment] { return magicFrame(moment); }});
    }
    const struct {
        const char* name;
        MagicGuidance guidance;
        bool showsSkipWithHint;
    } cards[] = {{"magic-hud-immediate", MagicGuidance::immediate, false},
                 {"magic-hud-delayed", MagicGuidance::delayedHint, true}};
    for (const auto& card : cards) {
        scenes.add({.name = card.name,
                    .size = {magicWidth, magicHeight},
                    .view =
                        [card] {
                            return MagicHUD({magicWidth, magicHeight}, card.showsSkipWithHint, card.guidance,
                                            std::nullopt)
                                .view();
                        },
                    .scale = 1,
                    .scheme = platform::ui::ColorScheme::dark,
                    .background = platform::ui::Color::gray(0.3),
                    .language = "ru"});
    }
}

} // namespace marlet::tools
