// The quick panel's list flyouts as render-windows draws them: recent dictations, clips with their
// pins and numbers under a hovered pin, meetings, a promo card and its armed removal, and the
// clipboard popup's list.
#include "clipboard/ClipboardManager.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickPanelState.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneMeetingRows.hpp"

#include <cstdio>
#include <functional>
#include <memory>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
using ListKind = QuickPanelState::FlyoutKind;

// Serves as the registered size, the view's frame and the acted window's size, so all three stay
// equal.
const ui::Size flyoutSceneSize{360, 600};

// What one scene's flyout reads, kept for as long as the scene list lives.
struct FlyoutScene {
    // Has to be declared before state, which is built from *clipboard: members are initialised in
    // the order they are declared. Copies of a scene share both objects, so filling one copy fills
    // them all.
    std::shared_ptr<ClipboardManager> clipboard = std::make_shared<ClipboardManager>();
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(*clipboard);
    ListKind kind = ListKind::history;
    // Draws the list as the clipboard popup: compact, with a history action and with number
    // shortcuts.
    bool popup = false;
    // What the app makes in the interface language, made as the scene is drawn, in the language it is
    // drawn in.
    std::function<void(QuickPanelState&)> fillAsDrawn;
};

ui::View flyoutSceneView(const FlyoutScene& scene) {
    // The view gets a bare pointer to the clipboard manager, so the scene must outlive it. The
    // closures that draw the scenes hold their own copy of the scene for that reason.
    FlyoutView view{.state = scene.state,
                    .kind = scene.kind,
                    .width = std::nullopt,
                    .compact = scene.popup,
                    .clipboardHistoryAction = scene.popup ? std::function<void()>([] {}) : nullptr,
                    .clipboardNumberShortcuts = scene.popup || scene.kind == ListKind::clips,
                    .clipboardPaste = {},
                    .clipboard = scene.clipboard.get(),
                    .listPaste = {},
                    .plainPaste = {}};
    // The padding goes on before the frame, which leaves 360 - 2 × 20 = 320 points across for the
    // flyout. Top alignment keeps a short list at the upper edge rather than in the middle.
    return ui::View(view).padding(20).frame(flyoutSceneSize.width, flyoutSceneSize.height,
                                            ui::Alignment::top());
}

void fillClips(FlyoutScene& scene) {
    // The ids matter beyond this table: the selection below names R2, and the hover scene finds
    // its row and pin by R1.
    scene.clipboard->replaceItems(
        {{.id = "P1", .text = "+7 900 123-45-67", .date = {}, .pinned = true},
         {.id = "P2", .text = "12 Forest Lane, Flat 5, London", .date = {}, .pinned = true},
         {.id = "R1", .text = "https://example.com/plan", .date = {}, .pinned = false},
         {.id = "R2", .text = "The meeting moved to Thursday, 11:00", .date = {}, .pinned = false},
         {.id = "R3", .text = "Thanks, got it!", .date = {}, .pinned = false},
         {.id = "R4", .text = "order-2024-11-0042", .date = {}, .pinned = false}});
    // The rows are read back from the manager, so this must follow replaceItems; the manager
    // decides what the menu shows.
    scene.state->clips.set(scene.clipboard->menuItems());
    scene.state->clipboardSelectionID.set("R2");
}

// Empties each list first, so a scene shows only what it adds afterwards. The promo scenes add
// nothing and draw the flyout with its list empty.
FlyoutScene makeScene(ListKind kind) {
    FlyoutScene scene;
    scene.kind = kind;
    auto& st = *scene.state;
    st.history.set({});
    st.cloudActions.set({});
    st.clips.set({});
    st.meetingRows.set({});
    st.meetings.set(0);
    st.commandKey.set(ShortcutBinding::modifierOnly(61));
    st.meetingsOn.set(true);
    return scene;
}

void addFlyout(SceneList& scenes, const std::string& name, const FlyoutScene& scene,
               ui::ColorScheme scheme = ui::ColorScheme::light) {
    scenes.add({.name = name,
                .size = flyoutSceneSize,
                .view =
                    [scene] {
                        // Runs at each drawing and before the view is built, so the view finds its
                        // rows already in the state. Most scenes leave it unset, and calling an
                        // empty std::function would throw.
                        if (scene.fillAsDrawn) {
                            scene.fillAsDrawn(*scene.state);
                        }
                        return flyoutSceneView(scene);
                    },
                .scheme = scheme,
                .background = ui::Color::gray(0.55),
                .settles = true});
}

// The scene in a window of its own on the tool's desktop, after the pointer did what `act` says.
std::optional<ui::Bitmap> actedFlyout(const FlyoutScene& scene,
                                      const std::shared_ptr<platform::ManualClock>& clock,
                                      const std::string& name,
                                      const std::function<bool(ui::HostingWindow&)>& act) {
    platform::Window::Options options;
    options.identifier = name;
    options.frame = {{200, 200}, flyoutSceneSize};
    options.panel = true;
    options.nonactivating = true;
    // A click that makes the window key first would only bring it forward.
    options.canBecomeKey = false;
    options.level = platform::WindowLevel::popUpMenu;
    ui::HostingWindow::Style style;
    style.opaque = true;
    style.backgroundColor = ui::Color::gray(0.55);
    // Builds the view directly and doesn't call fillAsDrawn, so a scene drawn this way must have
    // its state filled beforehand.
    auto host = ui::HostingWindow::make(options, flyoutSceneView(scene), style);
    host->window().orderFrontRegardless();
    // Settles the window first, since act looks up nodes and aims by their frames.
    clock->runUntilIdle();
    // When act reports that it found no target, the scene yields no picture instead of one that
    // looks right but lacks the hover or click. The window is closed on this path too.
    if (!act(*host)) {
        std::fprintf(stderr, "render-windows: %s: the pointer found nothing to act on\n", name.c_str());
        host->window().close();
        return std::nullopt;
    }
    // Lets the flyout respond to the pointer before it is rendered.
    clock->runUntilIdle();
    auto bitmap = host->render(2);
    host->window().close();
    return bitmap;
}

// Moves to, or clicks, the centre of the named node. Returns false without touching the pointer if
// there is no such node, and true says only that the input was sent, so the caller still has to
// run the clock to see its effect.
bool pointAt(ui::HostingWindow& host, std::string_view identifier, bool click) {
    const ui::Node* node = host.find(identifier);
    if (!node) {
        return false;
    }
    const ui::Rect f = node->frame();
    const auto at = host.screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2});
    auto& input = platform::Desktop::current().inputEvents();
    if (click) {
        input.click(at, platform::MouseButton::left, 1);
    } else {
        input.moveMouse(at);
    }
    return true;
}

} // namespace

void addQuickFlyoutListScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    auto history = makeScene(ListKind::history);
    history.state->history.set({"Move the meeting to Thursday and send the new link", "Buy milk\nand bread",
                                "I will send the report by the end of the day",
                                "Yes, that works. Let us call at three",
                                "The contract needs checking by Friday"});
    // The hover is set straight in the state, so this scene needs no window or pointer and can be
    // an ordinary view.
    history.state->insertLastHover.set(true);
    addFlyout(scenes, "quick-flyout-history", history);

    auto clips = makeScene(ListKind::clips);
    fillClips(clips);
    scenes.add(
        {.name = "quick-flyout-clips", .size = flyoutSceneSize, .view = nullptr, .picture = [clips, clock] {
             return actedFlyout(clips, clock, "quick-flyout-clips", [clock](ui::HostingWindow& host) {
                 // Onto the row, which shows its pin, then onto the pin.
                 if (!pointAt(host, "clips.row.R1", false)) {
                     return false;
                 }
                 // The row must take in the first move before the pin is looked up; without this
                 // pause the second lookup could fail and the scene would give no picture.
                 clock->runUntilIdle();
                 return pointAt(host, "clips.pin.R1", false);
             });
         }});

    auto meetings = makeScene(ListKind::meetings);
    meetings.fillAsDrawn = [](QuickPanelState& state) { state.meetingRows.set(sceneMeetingRows()); };
    // The count is set separately from the rows, which are only made at drawing time; a change to
    // one doesn't carry over to the other.
    meetings.state->meetings.set(2);
    addFlyout(scenes, "quick-flyout-meetings", meetings);

    addFlyout(scenes, "quick-flyout-promo-cloud", makeScene(ListKind::cloudActions));
    // Calls makeScene again so that the light and dark scenes don't share a state.
    addFlyout(scenes, "quick-flyout-promo-cloud-dark", makeScene(ListKind::cloudActions),
              ui::ColorScheme::dark);
    const auto armed = makeScene(ListKind::clips);
    scenes.add({.name = "quick-flyout-promo-removal-armed",
                .size = flyoutSceneSize,
                .view = nullptr,
                .picture = [armed, clock] {
                    return actedFlyout(armed, clock, "quick-flyout-promo-removal-armed",
                                       [](ui::HostingWindow& host) {
                                           // A single click, so the picture stops at the armed
                                           // removal. The clock is run afterwards by actedFlyout,
                                           // which is why this closure doesn't need it.
                                           return pointAt(host, "quick-panel-remove-section", true);
                                       });
                }});

    auto popup = makeScene(ListKind::clips);
    // Set before addFlyout, which copies the scene: the flag is a plain value, so a later change
    // wouldn't reach the copy, unlike a change to the shared state.
    popup.popup = true;
    fillClips(popup);
    addFlyout(scenes, "clipboard-popup", popup);
}

} // namespace marlet::tools
