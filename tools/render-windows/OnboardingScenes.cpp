// The first-run tour's views as render-windows draws them, over live onboarding objects (SceneTour):
// the practice field, the download question, the voice model's status, the try-out area and the
// footer, each in the states a person meets.
#include "models/DownloadFailure.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/OnboardingTrialEditor.hpp"
#include "onboarding/views/OnboardingBackdrop.hpp"
#include "onboarding/views/OnboardingFooter.hpp"
#include "onboarding/views/OnboardingModelConsentView.hpp"
#include "onboarding/views/OnboardingModelStatusPanel.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/OnboardingTryOut.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "tools/render-windows/OnboardingSceneTour.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// The practice field at its size on a card of the ready screen's colours, holding `text`.
ui::View practiceField(std::string text, bool dark, bool enabled) {
    // The getter and the setter share this string, so a value written through the binding is what
    // the next read returns. It lives as long as either closure does.
    auto held = std::make_shared<std::string>(std::move(text));
    ui::Binding<std::string> binding([held] { return *held; }, [held](std::string value) { *held = value; });
    return ui::View(OnboardingTrialEditor{binding, enabled, dark})
        .frame(OnboardingTrialEditor::initialWidth, OnboardingTrialEditor::initialHeight)
        .background(
            ui::Shape::roundedRectangle(15).fill(dark ? ui::Color::gray(1, 0.08) : ui::Color::white()))
        .padding(16);
}

// The view a scene shows over a tour made for it and set up first.
using TourSetup = std::function<void(SceneTour&)>;
using TourView = std::function<ui::View(const OnboardingViewInputs&)>;
// Returns a closure and makes nothing yet. The clock, setup and view are copied into it, because
// the caller's tables are local and gone by the time a scene is drawn.
std::function<ui::View()> withTour(const std::shared_ptr<platform::ManualClock>& clock, TourSetup setup,
                                   TourView view, bool motionEnabled = true) {
    return [clock, setup, view, motionEnabled] {
        // The local pointer ends with this call while the inputs still point into the tour. That
        // works because the factory leaves a second owner with the platform.
        auto tour = SceneTour::make(clock);
        // Setup runs before the view is made, so the view's first pass already finds the finished
        // state.
        setup(*tour);
        return view(tour->inputs(motionEnabled));
    };
}

// A part of the tour on its backdrop, as it sits in the window.
struct OnBackdrop {
    ui::View content;
    // The skin is read from the environment when the body is built, so the backdrop follows the
    // scheme of the scene without being told it. The backdrop comes first in the stack and
    // therefore lies behind the content.
    ui::View body(ui::Context& context) const {
        return ui::ZStack(
            {ui::View(OnboardingBackdrop{OnboardingSkin::of(context.environment()), false, false}), content});
    }
};

void addPracticeFieldScenes(SceneList& scenes) {
    // Six lines of text, meant to be more than the field shows at once. The closure below copies
    // the string, as this local does not outlive the function.
    const std::string attempts =
        "Hello, this is my first dictation.\nAnd a second try on a new line.\n"
        "A third one, to see the field scroll.\nA fourth one below it.\n"
        "A fifth attempt, longer than the others were.\nThe last line stands at the end.";
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        // The card's padding of 16 on each side leaves 390 by 114 points of this size for the
        // field.
        scenes.add(
            {.name = "onboarding-practice-field" + schemeSuffix(scheme),
             .size = {422, 146},
             .view = [dark] { return practiceField("Hello, this is my first dictation.", dark, true); },
             .scheme = scheme});
        // Unlike the scene above, the field is disabled here and the scene is allowed to settle
        // before its picture is taken.
        scenes.add({.name = "onboarding-practice-field-scrolled" + schemeSuffix(scheme),
                    .size = {422, 146},
                    .view = [dark, attempts] { return practiceField(attempts, dark, false); },
                    .scheme = scheme,
                    .settles = true});
    }
}

void addConsentScenes(SceneList& scenes) {
    // The right-to-left case is drawn in the light scheme only. The names are whole literals here,
    // so no scheme suffix is added.
    for (auto [name, scheme, direction] :
         {std::tuple{"onboarding-consent-light", ui::ColorScheme::light, ui::LayoutDirection::leftToRight},
          std::tuple{"onboarding-consent-dark", ui::ColorScheme::dark, ui::LayoutDirection::leftToRight},
          std::tuple{"onboarding-consent-rtl", ui::ColorScheme::light, ui::LayoutDirection::rightToLeft}}) {
        scenes.add({.name = name,
                    .size = OnboardingModelDownloadPrompt::windowSize,
                    .view =
                        [direction] {
                            // The answer callback does nothing, so the prompt can be drawn without
                            // starting a download. The direction is set on the view itself and
                            // does not touch any global setting.
                            return ui::View(OnboardingModelConsentView{OnboardingModelDownloadPrompt::copy(),
                                                                       true, [](bool) {}})
                                .layoutDirection(direction);
                        },
                    .scheme = scheme,
                    .background = std::nullopt,
                    .elapsed = 2});
    }
}

// Each entry pairs a name suffix with a setup that runs on a tour made for that scene alone, so
// the states cannot leak from one picture into the next.
void addStatusScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    const std::pair<const char*, TourSetup> states[] = {
        {"downloading", [](SceneTour& tour) { tour.downloading(312'000'000); }},
        {"verifying", [](SceneTour& tour) { tour.downloading(NativePilotAssets::artifact().bytes); }},
        {"ready", [](SceneTour& tour) { tour.ready(); }},
        {"failed",
         [](SceneTour& tour) { tour.fail(DownloadFailure{DownloadFailure::Kind::connection}.text()); }},
        {"deferred", [](SceneTour& tour) { tour.state.modelDownloadDeferred.set(true); }},
        {"attention",
         [](SceneTour& tour) {
             // Attention is laid over a download already in progress, so the panel has both to
             // show.
             tour.downloading(88'000'000);
             tour.state.modelAttention.set(true);
         }},
    };
    for (const auto& [name, setup] : states) {
        // The table entry supplies the end of the name: "failed" becomes
        // "onboarding-status-failed". A new state therefore needs only a new row.
        scenes.add({.name = std::string("onboarding-status-") + name,
                    .size = {310, 150},
                    .view = withTour(clock, setup,
                                     [](const OnboardingViewInputs& in) {
                                         // The padding of 18 leaves the panel 274 by 114 points of
                                         // the scene's 310 by 150.
                                         return ui::View(OnBackdrop{
                                             ui::View(OnboardingModelStatusPanel{in}).padding(18)});
                                     }),
                    .background = std::nullopt,
                    .elapsed = 0.6});
    }
}

// The ready step's try-out: the key not yet seen, seen, silent, and the practice listening, done and
// failed.
void addTryOutScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    // The rows from "listening" on set the key as live first and then drive the practice, so the
    // key and the column beside it agree.
    const std::pair<const char*, TourSetup> states[] = {
        {"waiting", [](SceneTour&) {}},
        {"alive", [](SceneTour& tour) { tour.state.tapLive.set(true); }},
        {"silent", [](SceneTour& tour) { tour.state.tapSilent.set(true); }},
        {"listening",
         [](SceneTour& tour) {
             tour.state.tapLive.set(true);
             // The practice is started and not stopped, so it is still listening when the picture
             // is drawn.
             tour.listen();
         }},
        {"complete",
         [](SceneTour& tour) {
             tour.state.tapLive.set(true);
             // Goes through the complete cycle of listening, stopping and recognising, and ends
             // with this text as the result.
             tour.practise("Hello, this is my first dictation.");
         }},
        {"failed",
         [](SceneTour& tour) {
             tour.state.tapLive.set(true);
             // The same cycle as the completed one, but the recognition request is answered with
             // no text, which is how a failed practice is reported.
             tour.practise(std::nullopt);
         }},
    };
    for (const auto& [name, setup] : states) {
        scenes.add({.name = std::string("onboarding-tryout-") + name,
                    .size = {640, 240},
                    .view = withTour(
                        clock, setup,
                        [](const OnboardingViewInputs& in) {
                            // The column is held at 390 points and its height is left free. Of the
                            // 640 points, 48 go to padding, 28 to the gap and 390 to the column,
                            // which leaves 174 for the key.
                            return ui::View(OnBackdrop{
                                ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 28},
                                           {OnboardingTryOutKey{in},
                                            ui::View(OnboardingTryOutColumn{in}).frame(390, std::nullopt)})
                                    .padding(24)});
                        }),
                    .background = std::nullopt,
                    .elapsed = 0.4});
    }
}

// The footer on the welcome step, on the permissions step with only the microphone granted, and on
// the ready step with the model still downloading and after it failed.
void addFooterScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    // The setups choose the step themselves, except for the welcome row, which keeps the step a
    // new tour starts on.
    const std::pair<const char*, TourSetup> states[] = {
        {"welcome", [](SceneTour&) {}},
        {"permissions-partial",
         [](SceneTour& tour) {
             tour.state.step.set(OnboardingStep::permissions);
             // Accessibility is not touched here, so the microphone is the only permission this
             // setup grants.
             tour.permissions.micGranted.set(true);
         }},
        {"ready-disabled",
         [](SceneTour& tour) {
             tour.state.step.set(OnboardingStep::ready);
             // With the weights only partly in, the model is not ready although the step is, and
             // the footer has to show that.
             tour.downloading(312'000'000);
         }},
        {"ready-retry",
         [](SceneTour& tour) {
             tour.state.step.set(OnboardingStep::ready);
             // The failure comes with the text for a lost connection, the same one the failed
             // status scene uses.
             tour.fail(DownloadFailure{DownloadFailure::Kind::connection}.text());
         }},
    };
    for (const auto& [name, setup] : states) {
        // Four setups in two schemes give eight scenes. The suffix keeps their names apart, and
        // the setup is copied for each of them.
        for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
            scenes.add(
                {.name = std::string("onboarding-footer-") + name + schemeSuffix(scheme),
                 .size = {OnboardingViewport::designSize.width, 81},
                 .view = withTour(
                     clock, setup,
                     [](const OnboardingViewInputs& in) {
                         return ui::View(OnBackdrop{ui::View(OnboardingFooter{in}).padding({9, 38, 24, 38})});
                     }),
                 .scheme = scheme,
                 .background = std::nullopt});
        }
    }
}

} // namespace

// The first two groups need no tour and so take no clock. The other three share one manual clock,
// which their setups move forward as they run.
void addOnboardingScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    addPracticeFieldScenes(scenes);
    addConsentScenes(scenes);
    addStatusScenes(scenes, clock);
    addTryOutScenes(scenes, clock);
    addFooterScenes(scenes, clock);
}

} // namespace marlet::tools
