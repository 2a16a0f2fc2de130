// The tour's whole window on each step as its root view composes it, in the states a person meets,
// and the closing transition at its moments over one screen.
#include "common/AppLanguage.hpp"
#include "models/DownloadFailure.hpp"
#include "onboarding/cinematic/OnboardingCinematicDestination.hpp"
#include "onboarding/cinematic/OnboardingCinematicScene.hpp"
#include "onboarding/cinematic/SolarMoteSprite.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "tools/render-windows/OnboardingSceneTour.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

using TourSetup = std::function<void(SceneTour&)>;

// Makes a new tour, applies the setup and wraps the tour's root view. The inputs keep their
// default of motion enabled, so reduced motion reaches the view through the environment alone.
ui::View windowOf(const std::shared_ptr<platform::ManualClock>& clock, const TourSetup& setup,
                  bool reduceMotion) {
    auto tour = SceneTour::make(clock);
    setup(*tour);
    return ui::View(OnboardingView{tour->inputs(), {1}}).environment([reduceMotion](ui::Environment& e) {
        e.reduceMotion = reduceMotion;
    });
}

// Builds the description without making a tour; that happens when the view closure is called. The
// clock and the setup are copied into the closure, so a temporary lambda can be passed as the
// setup.
Scene windowScene(std::string name, const std::shared_ptr<platform::ManualClock>& clock, TourSetup setup,
                  ui::ColorScheme scheme = ui::ColorScheme::light, bool reduceMotion = false) {
    return {.name = "onboarding-window-" + std::move(name),
            .size = OnboardingViewport::designSize,
            .view = [clock, setup, reduceMotion] { return windowOf(clock, setup, reduceMotion); },
            .scheme = scheme,
            .background = std::nullopt,
            .elapsed = 2.3};
}

// The window drawn with the interface forced right to left, which the root view reads as it is drawn.
std::optional<ui::Bitmap> mirroredWindow(const std::shared_ptr<platform::ManualClock>& clock,
                                         const TourSetup& setup) {
    // These are the standard defaults, shared with other scenes. The forced direction has to stay
    // set through both renders and be removed before returning, or later windows would be mirrored
    // too.
    platform::Defaults& defaults = platform::Defaults::standard();
    platform::Environment::current().set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
    (void)defaults.set(RTL::forcedKey, true);
    // One renderer is kept for both passes. The first picture is thrown away: it brings the view
    // to life, so that the time added next has something to act on, and the second picture shows
    // the result.
    ui::ImageRenderer renderer(windowOf(clock, setup, false));
    (void)renderer.render(OnboardingViewport::designSize, 2);
    // The same 2.3 seconds that the ordinary window scenes ask for as elapsed time, so the
    // mirrored window is drawn at a matching moment.
    clock->advance(2.3);
    ui::Bitmap bitmap = renderer.render(OnboardingViewport::designSize, 2);
    (void)defaults.remove(RTL::forcedKey);
    return bitmap;
}

// Also serves the mirrored window and the page inside the closing transition, so a change here
// shows in those pictures as well.
void welcome(SceneTour& tour) {
    tour.downloading(312'000'000);
    tour.state.voiceDemoPhase.set(OnboardingVoiceDemoPhase::listening);
}
void layout(SceneTour& tour) {
    tour.downloading(312'000'000);
    // The tour's constructor turns the layout off, so a setup that wants it has to turn it on
    // again.
    tour.state.layoutAvailable.set(true);
    tour.state.step.set(OnboardingStep::layout);
}
void permissions(SceneTour& tour) {
    tour.downloading(540'000'000);
    tour.state.layoutAvailable.set(true);
    tour.state.step.set(OnboardingStep::permissions);
}
// Grants both permissions and marks the key as live on top of a prepared model, which makes this
// the state with nothing left to do. The dissolving scene starts from it.
void ready(SceneTour& tour) {
    tour.ready();
    tour.state.tapLive.set(true);
    tour.permissions.micGranted.set(true);
    tour.permissions.axGranted.set(true);
    tour.state.step.set(OnboardingStep::ready);
}

void addWindowScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const std::string suffix = schemeSuffix(scheme);
        scenes.add(windowScene("welcome" + suffix, clock, welcome, scheme));
        // Without a window the scene cannot be seen to play; its finished picture stands for it.
        scenes.add(windowScene("layout" + suffix, clock, layout, scheme, true));
        scenes.add(windowScene("permissions" + suffix, clock, permissions, scheme));
        scenes.add(windowScene("ready" + suffix, clock, ready, scheme));
    }
    scenes.add(windowScene("welcome-reduce-motion", clock, welcome, ui::ColorScheme::light, true));
    // There is no view here: the picture closure does its own rendering, because the defaults have
    // to be changed around it. That function also moves the clock, so no elapsed time is given.
    scenes.add({.name = "onboarding-window-welcome-rtl",
                .size = OnboardingViewport::designSize,
                .view = nullptr,
                .background = std::nullopt,
                .picture = [clock] { return mirroredWindow(clock, welcome); }});
    // Builds on the plain permissions step and then grants the microphone, leaving accessibility
    // prompted for but not granted.
    scenes.add(windowScene("permissions-handoff", clock, [](SceneTour& tour) {
        permissions(tour);
        tour.permissions.micGranted.set(true);
        tour.permissions.axPrompted.set(true);
        tour.permissions.axRaised.set(AccessibilityHandoff::settingsPane);
    }));
    // The model is made ready first, so the permissions are all that this window still has to ask
    // for.
    scenes.add(windowScene("permissions-only", clock, [](SceneTour& tour) {
        tour.ready();
        tour.state.permissionsOnly.set(true);
        tour.state.step.set(OnboardingStep::permissions);
        tour.permissions.micGranted.set(true);
    }));
    scenes.add(windowScene("ready-waiting", clock, [](SceneTour& tour) {
        tour.downloading(540'000'000);
        tour.state.step.set(OnboardingStep::ready);
    }));
    scenes.add(windowScene("ready-failed", clock, [](SceneTour& tour) {
        tour.fail(DownloadFailure{DownloadFailure::Kind::connection}.text());
        tour.state.step.set(OnboardingStep::ready);
    }));
    // No download is started in this setup; the deferred flag alone tells the ready step why the
    // model is absent.
    scenes.add(windowScene("ready-deferred", clock, [](SceneTour& tour) {
        tour.state.modelDownloadDeferred.set(true);
        tour.state.step.set(OnboardingStep::ready);
    }));
    scenes.add(windowScene("ready-reduce-motion", clock, ready, ui::ColorScheme::light, true));
    // The window is finished first and then caught halfway through dissolving, at a progress of
    // 0.5.
    scenes.add(windowScene("dissolving", clock, [](SceneTour& tour) {
        ready(tour);
        tour.state.magicPhase.set(OnboardingFinalePhase::dissolving);
        tour.state.magicDissolveProgress.set(0.5);
    }));
}

// The transition over the built-in display at two pixels a point, the tour's welcome page in the
// middle and the motes bound for the drop under the camera housing, on a dark ground so that its
// light can be seen.
std::optional<ui::Bitmap> cinematicAt(const std::shared_ptr<platform::ManualClock>& clock, double t) {
    const platform::Screen screen = platform::Screens::builtInDisplay();
    const ui::Rect page = OnboardingViewport::centredFrame(screen.frame, 1);
    // Drawn at two pixels a point, the same scale as the final picture, so the page is not
    // resampled between them. It is shared as const because the scene only reads it.
    auto snapshot = std::make_shared<const ui::Bitmap>(
        ui::ImageRenderer(windowOf(clock, welcome, false)).render(OnboardingViewport::designSize, 2));
    // Fixed answers take the place of the user's settings, so the destination depends on the
    // screen alone. No status item frame is offered.
    const OnboardingCinematicDestination::Effects toTheDrop{
        .presence = [] { return PresenceStyle::drop; },
        .orbStyle = [] { return AppOrbStyle::light; },
        .statusItemButtonFrame = [] { return std::optional<platform::Rect>(); },
    };
    const auto destination = OnboardingCinematicDestination::point(screen, toTheDrop);
    // Without a destination there is nothing for the motes to fly to, so the caller gets no
    // picture.
    if (!destination) {
        return std::nullopt;
    }
    const OnboardingCinematicScene scene(snapshot, false, screen.frame.size, page, *destination,
                                         SolarMoteSprite::warm());
    // The drawing closure refers to the local scene, which is valid because the render finishes
    // within this statement. The view must not be kept beyond it.
    return ui::ImageRenderer(ui::CanvasView([&scene, t](ui::Canvas& canvas, const ui::Rect&) {
               scene.draw(canvas, true, t);
           }))
        .render(screen.frame.size, 2);
}

void addCinematicScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    // The moments are kept as text because each serves twice: "0.6" ends the scene's name as it
    // stands and is parsed into the time to draw. Formatting a number instead could give a name
    // such as 0.600000.
    for (const char* moment : {"0.0", "0.6", "1.2", "1.8", "2.4"}) {
        const double t = std::stod(moment);
        // The size is read from the built-in display on registration, and the picture later asks
        // for the same display, so the two agree while the screens stay unchanged.
        scenes.add({.name = std::string("onboarding-cinematic-") + moment,
                    .size = platform::Screens::builtInDisplay().frame.size,
                    .view = nullptr,
                    .background = std::nullopt,
                    .picture = [clock, t] { return cinematicAt(clock, t); }});
    }
}

} // namespace

// Both groups work on the clock passed in, which their setups advance, so a scene should rely on
// time passed since its own setup and not on an absolute time.
void addOnboardingWindowScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    addWindowScenes(scenes, clock);
    addCinematicScenes(scenes, clock);
}

} // namespace marlet::tools
