// The quick action bar collapsed, expanded on either side and in both schemes, with a hovered button,
// as a message card and with the vector drop, as render-windows draws them.
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionBarView.hpp"
#include "quick/QuickActionMessageView.hpp"
#include "quick/QuickActionSelectionBeadView.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <algorithm>
#include <cstdio>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
using A = QuickActionID;

// The bar's width and its buttons are both worked out from this list, so they can't disagree. The
// hover scene looks for the more button and draws nothing if that action is taken out.
const std::vector<A> sceneBarActions{A::copy, A::improve, A::translate, A::more};

// Makes a new bead on each call, so that expanding one scene's bead leaves the others alone.
std::shared_ptr<QuickActionSelectionBeadView> sceneBead(bool vector) {
    auto bead = QuickActionSelectionBeadView::make(AppOrbStyle::water);
    if (vector) {
        // An image maker that always returns null leaves the drop without a picture, which is how
        // the vector drawing is brought out even where a bead image could be made.
        bead->drop.image = [](double) { return std::shared_ptr<const BeadImage>(); };
    }
    return bead;
}

ui::Size sceneBarSize() {
    return {QuickActionBarMetrics::barWidth(sceneBarActions), QuickActionBarMetrics::height};
}

// The bead is told whether it is expanded before the bar is assembled around it. The rectangle
// passed in starts at zero and has the scene's full size, so the bar fills the picture.
ui::View sceneBar(bool beadOnLeft, bool expanded) {
    auto bead = sceneBead(false);
    bead->setExpanded(expanded);
    return QuickActionBarView::assemble({}, sceneBarActions, beadOnLeft, bead, {{0, 0}, sceneBarSize()});
}

// The orb sits orbInset in from the container's left and top edges; the scenes using this are
// orbContainerSide square.
ui::View sceneCollapsed(bool vector) {
    using namespace QuickActionBarMetrics;
    return QuickActionOrbContainer{{}, {{orbInset, orbInset}, {orbSize, orbSize}}, sceneBead(vector)};
}

void addBar(SceneList& scenes, const std::string& name, ui::ColorScheme scheme, bool beadOnLeft) {
    scenes.add({.name = name,
                .size = sceneBarSize(),
                .view = [beadOnLeft] { return sceneBar(beadOnLeft, true); },
                .scheme = scheme,
                .background = std::nullopt,
                .settles = true});
}

// The pointer over the bar's more button, in a panel of its own on the tool's desktop.
std::optional<ui::Bitmap> hoveredMore(const std::shared_ptr<platform::ManualClock>& clock) {
    const ui::Size size = sceneBarSize();
    platform::Window::Options options;
    options.identifier = "quick-bar-scene";
    options.frame = {{200, 300}, size};
    options.panel = true;
    options.nonactivating = true;
    options.canBecomeKey = false;
    options.level = platform::WindowLevel::popUpMenu;
    ui::HostingWindow::Style style;
    // With no fill of its own, the window adds nothing behind the bar.
    style.opaque = false;
    style.backgroundColor = ui::Color::clear();
    auto host = ui::HostingWindow::make(options, sceneBar(true, true), style);
    host->window().orderFrontRegardless();
    // The window's pending work has to run before the button is looked up, as the pointer is aimed
    // by the button's frame.
    clock->runUntilIdle();
    const ui::Node* more = host->find("quick-action-more");
    if (!more) {
        std::fprintf(stderr, "render-windows: quick-bar-hovered-more: no more button\n");
        return std::nullopt;
    }
    const ui::Rect f = more->frame();
    // Aims at the middle of the button, turned from window to screen coordinates: a button at x =
    // 100 and 40 wide is hit at 120 in the window.
    platform::Desktop::current().inputEvents().moveMouse(
        host->screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
    // Gives the bar time to answer the pointer; rendering straight after the move could catch the
    // button before its highlight.
    clock->runUntilIdle();
    auto bitmap = host->render(2);
    host->window().close();
    return bitmap;
}

} // namespace

void addQuickActionScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    using namespace QuickActionBarMetrics;
    scenes.add({.name = "quick-bar-collapsed",
                .size = {orbContainerSide, orbContainerSide},
                .view = [] { return sceneCollapsed(false); },
                .background = std::nullopt,
                .settles = true});
    addBar(scenes, "quick-bar-expanded-light", ui::ColorScheme::light, true);
    addBar(scenes, "quick-bar-expanded-dark", ui::ColorScheme::dark, true);
    addBar(scenes, "quick-bar-bead-right", ui::ColorScheme::light, false);
    // This scene supplies a finished picture in place of a view, and is the only one here that
    // uses the clock.
    scenes.add(
        {.name = "quick-bar-hovered-more", .size = sceneBarSize(), .view = nullptr, .picture = [clock] {
             return hoveredMore(clock);
         }});
    scenes.add({.name = "quick-bar-message",
                .size = QuickActionMessageView::size,
                .view =
                    [] {
                        return ui::View(
                            QuickActionMessageView{TableText{"quickActions.copied", "Скопировано"},
                                                   InterfaceText::verbatim("Notes")});
                    },
                .background = std::nullopt,
                .settles = true});
    // Same size and container as quick-bar-collapsed, with only the bead's image taken away, so
    // the two pictures can be compared directly.
    scenes.add({.name = "quick-bar-vector-drop",
                .size = {orbContainerSide, orbContainerSide},
                .view = [] { return sceneCollapsed(true); },
                .background = std::nullopt,
                .settles = true});
}

} // namespace marlet::tools
