// The quick panel's action flyouts (keep-awake, quick settings, pause and quit, the feedback steps)
// and its two compact styles, the strip wide and narrow and the wings, as render-windows draws them.
#include "clipboard/ClipboardManager.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "quick/QuickPanelState.hpp"
#include "quick/QuickPanelView.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <functional>
#include <memory>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
using SceneKind = QuickPanelState::FlyoutKind;

// What one scene reads, kept for as long as the scene list lives.
std::shared_ptr<QuickPanelState> compactSceneState(const std::function<void(QuickPanelState&)>& fill) {
    // The state is filled once, when the scene is added, and not when it is drawn. Every drawing
    // of the scene then works on this one object, so a change made during the first drawing is
    // still there in the second that `settles` asks for.
    auto state = std::make_shared<QuickPanelState>(ClipboardManager::shared());
    fill(*state);
    return state;
}

// The kind is handed to the view separately from the state, so `fill` has to set up what that kind
// shows. The width is 360 points for every action flyout and only the height varies.
void addActionFlyout(SceneList& scenes, const std::string& name, SceneKind kind,
                     const std::function<void(QuickPanelState&)>& fill, double height) {
    // This writes to the shared services, not to the scene's state, so it reaches every flyout.
    // Each call writes the same four values, which keeps the scenes independent of the order they
    // are added in.
    QuickPanelCardServices::shared().keepAwake.hourChoices = {1, 4, 8, 0};
    auto state = compactSceneState(fill);
    scenes.add(
        {.name = name,
         .size = {360, height},
         .view =
             [state, kind] {
                 FlyoutView flyout;
                 flyout.state = state;
                 flyout.kind = kind;
                 // The padding takes 20 points from each side, leaving 320 of the 360 for the
                 // flyout. The unlimited frame then fills the whole scene and holds the flyout at
                 // its top, so height left over shows as background below it.
                 return ui::View(flyout).padding(20).frame(ui::FlexibleFrame{
                     .maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::top()});
             },
         .background = ui::Color::gray(0.55),
         .settles = true});
}

// Strip and wings share one band height and notch width here, so only the style, the offered size
// and what `fill` sets tell these scenes apart.
void addCompactCard(SceneList& scenes, const std::string& name, QuickMenuStyle style, ui::Size size,
                    const std::function<void(QuickPanelState&)>& fill) {
    auto state = compactSceneState(fill);
    scenes.add({.name = name,
                .size = size,
                .view =
                    [state, style] {
                        QuickPanelView view;
                        view.state = state;
                        view.bandH = 37;
                        view.notchW = 188;
                        view.layout = QuickPanelScreenLayout::standard();
                        view.style = style;
                        return quickPanelPinnedContainer(view, DropPlacement::top);
                    },
                .background = ui::Color::gray(0.55),
                .settles = true});
}

// Turns off four sections and marks the panel ready, but clears no content and sets no history;
// the caller adds that itself. A scene that skips this call keeps a new state's value for each
// switch it does not set.
void onlyHistory(QuickPanelState& state) {
    state.cloudRepliesOn.set(false);
    state.clipboardOn.set(false);
    state.meetingsOn.set(false);
    state.feedbackOn.set(false);
    state.ready.set(true);
}

} // namespace

void addQuickPanelCompactScenes(SceneList& scenes) {
    addActionFlyout(
        scenes, "quick-flyout-keepawake", SceneKind::keepAwake,
        [](QuickPanelState& st) {
            st.awakeOn.set(true);
            st.awakeHours.set(4);
            // The hint is passed as a function that makes the text, not as a finished string. Its
            // end is a fixed moment, 67200 seconds after midnight UTC, so the input does not move
            // with the day of the run.
            st.awakeHint.set(InterfaceText::written([] {
                return QuickPanelState::awakeHintText(
                    {.status = QuickPanelState::KeepAwakeFacts::Status::armed,
                     .until = 1772736000.0}); // 2026-03-05 18:40 UTC
            }));
        },
        330);
    addActionFlyout(
        scenes, "quick-flyout-quicksettings", SceneKind::quickSettings,
        [](QuickPanelState& st) {
            st.layoutOn.set(true);
            st.quickOn.set(false);
        },
        330);
    addActionFlyout(
        scenes, "quick-flyout-power", SceneKind::power, [](QuickPanelState& st) { st.pausedLeft.set(14); },
        250);
    // Unlike the scene before it, this one sets no remaining pause, so `pausedLeft` stays as a new
    // state has it.
    addActionFlyout(
        scenes, "quick-flyout-power-durations", SceneKind::power,
        [](QuickPanelState& st) { st.powerShowsDurations.set(true); }, 290);
    addActionFlyout(
        scenes, "quick-flyout-feedback-compose", SceneKind::feedback,
        [](QuickPanelState& st) { st.setFeedbackText("The panel flickers when"); }, 290);
    addActionFlyout(
        scenes, "quick-flyout-feedback-confirm", SceneKind::feedback,
        [](QuickPanelState& st) {
            // The two spaces at each end belong to the sample. The step is written directly
            // afterwards, so the scene reaches the confirmation without going through the compose
            // step's controls.
            st.setFeedbackText("  The panel flickers when I open the clipboard with a long list.  ");
            st.feedbackStep.set({QuickPanelState::FeedbackCardStep::Case::confirm, {}});
        },
        290);
    addActionFlyout(
        scenes, "quick-flyout-feedback-sent", SceneKind::feedback,
        [](QuickPanelState& st) { st.feedbackStep.set(QuickPanelState::FeedbackCardStep::sent("FB-2041")); },
        200);
    addCompactCard(scenes, "quick-strip-wide", QuickMenuStyle::strip, {408, 140}, [](QuickPanelState& st) {
        onlyHistory(st);
        st.history.set({"Move the meeting to Thursday and send the new link"});
        st.lastDictation.set("Move the meeting to Thursday and send the new link");
    });
    // Offered the same 408 by 140 points as the wide strip, so the difference between the two
    // pictures comes from the state alone.
    addCompactCard(scenes, "quick-strip-narrow", QuickMenuStyle::strip, {408, 140}, [](QuickPanelState& st) {
        st.ready.set(true);
        st.history.set({"First", "Second"});
        st.clips.set({{.id = "A", .text = "https://example.com/plan", .date = {}, .pinned = false}});
        st.meetings.set(3);
        st.meetingsOn.set(true);
        st.awakeMenuButton.set(true);
        st.awakeOn.set(true);
        st.lastDictation.set("First");
        // Opened last, once the clip it is to list is in the state.
        st.setFlyout(SceneKind::clips);
    });
    // No meetings are supplied here, only the switch and the open flyout, so their number stays at
    // a new state's value.
    addCompactCard(scenes, "quick-wings", QuickMenuStyle::wings, {604, 70}, [](QuickPanelState& st) {
        st.ready.set(true);
        st.meetingsOn.set(true);
        st.awakeMenuButton.set(true);
        st.awakeOn.set(true);
        st.setFlyout(SceneKind::meetings);
    });
}

} // namespace marlet::tools
