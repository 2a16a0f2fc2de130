// The quick panel's full card as render-windows draws it: filled and empty, in both schemes, with the
// readiness line and the notices, at a bottom corner, on a small screen, in a developer build and
// half unfolded.
#include "clipboard/ClipboardManager.hpp"
#include "common/StatsFormat.hpp"
#include "platform/runtime/Date.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelSavedTime.hpp"
#include "quick/QuickPanelState.hpp"
#include "quick/QuickPanelView.hpp"
#include "quick/UnfoldDriver.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneMeetingRows.hpp"

#include <memory>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

struct CardSceneSetup {
    bool filled = true;
    bool ready = true;
    std::optional<QuickPanelReadiness> readiness = std::nullopt;
    bool notices = false;
    bool recording = false;
    DropPlacement placement = DropPlacement::top;
    double scale = 1;
    bool developer = false;
    double t = 1;
};

const ui::Size cardSceneSize{408, 820};
// The card grows by its three notices, as its window does.
const ui::Size noticesSceneSize{408, 940};

// What one scene's card reads, kept for as long as the scene list lives.
struct CardScene {
    std::shared_ptr<QuickPanelState> state;
    std::shared_ptr<UnfoldDriver> driver = std::make_shared<UnfoldDriver>();
};

void fillCardScene(QuickPanelState& state, const CardSceneSetup& setup) {
    state.ready.set(setup.ready);
    state.readiness.set(setup.readiness);
    if (setup.filled) {
        state.history.set({"Move the meeting to Thursday and send the new link", "Buy milk\nand bread",
                           "I will send the report by the end of the day"});
        state.cloudActions.set(
            {{.id = "c1", .title = "Shorter and kinder", .text = "Thanks, will do.", .date = 0}});
        state.clips.set({{.id = "A", .text = "https://example.com/plan", .date = {}, .pinned = false},
                         {.id = "B", .text = "+1 555 123 4567", .date = {}, .pinned = true}});
        state.meetingRows.set(sceneMeetingRows());
        state.meetings.set(2);
        state.awakeMenuButton.set(true);
        // The app's own lines: keep-awake armed with no end, and 80 minutes saved in the rows' March.
        state.awakeHint.set(InterfaceText::written([] {
            return QuickPanelState::awakeHintText({.status = QuickPanelState::KeepAwakeFacts::Status::armed});
        }));
        state.savedTime.set(InterfaceText::written([] {
            return QuickPanelSavedTime::text(80 * 60,
                                             StatsFormat::monthName(platform::Date::fromUnix(1772668800.0)));
        }));
    }
    state.meetingsOn.set(true);
    state.meetingRecording.set(setup.recording);
    state.onboardingNeedsResume.set(setup.notices);
    state.updateVersion.set(setup.notices ? std::optional<std::string>("2.4") : std::nullopt);
    state.meetingEndOffer.set(setup.notices);
}

ui::View cardSceneView(const CardScene& scene, const CardSceneSetup& setup) {
    QuickPanelCardServices::shared().buildIdentity =
        setup.developer ? QuickPanelBuildIdentity(platform::Json{{"MarletBuildChannel", "developer"},
                                                                 {"MarletBuildCommit", "4f7b0e13"}})
                        : QuickPanelBuildIdentity("", std::nullopt, "", false);
    scene.driver->t.set(setup.t);
    auto layout = QuickPanelScreenLayout::standard();
    layout.geometryScale = layout.typographyScale = setup.scale;
    layout.cardWidth = 380 * setup.scale;
    QuickPanelView view;
    view.state = scene.state;
    view.driver = scene.driver.get();
    view.bandH = 37;
    view.notchW = 188;
    view.placement = setup.placement;
    view.layout = layout;
    return quickPanelPinnedContainer(view, setup.placement);
}

void addCard(SceneList& scenes, const std::string& name, CardSceneSetup setup,
             ui::ColorScheme scheme = ui::ColorScheme::light) {
    CardScene scene{std::make_shared<QuickPanelState>(ClipboardManager::shared())};
    scenes.add({.name = name,
                .size = setup.notices ? noticesSceneSize : cardSceneSize,
                // Filled as it is drawn, so what the app makes reads in the language it is drawn in.
                .view =
                    [scene, setup] {
                        fillCardScene(*scene.state, setup);
                        return cardSceneView(scene, setup);
                    },
                .scheme = scheme,
                .background = ui::Color::gray(0.55),
                .settles = true});
}

} // namespace

void addQuickPanelCardScenes(SceneList& scenes) {
    addCard(scenes, "quick-panel-full-light", {});
    addCard(scenes, "quick-panel-full-dark", {}, ui::ColorScheme::dark);
    addCard(scenes, "quick-panel-empty-checking", {.filled = false, .ready = false});
    addCard(scenes, "quick-panel-readiness-permission",
            {.ready = false, .readiness = QuickPanelReadiness::permission(PrivacyPermission::microphone)});
    addCard(scenes, "quick-panel-notices", {.notices = true});
    addCard(scenes, "quick-panel-meetings-narrow",
            {.recording = true, .scale = QuickPanelScreenLayout::minimumScale});
    addCard(scenes, "quick-panel-bottom-right", {.placement = DropPlacement::bottomRight});
    addCard(scenes, "quick-panel-scale-074", {.scale = QuickPanelScreenLayout::minimumScale});
    addCard(scenes, "quick-panel-developer-footer", {.developer = true});
    addCard(scenes, "quick-panel-unfolding-055", {.t = 0.55});
}

} // namespace marlet::tools
