// The quick action bar collapsed, expanded on either side and in both schemes, with a hovered button,
// as a message card and with the vector drop, as render-windows draws them.
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Path.hpp"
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

const std::vector<A> sceneBarActions{A::copy, A::improve, A::translate, A::more};

std::shared_ptr<QuickActionSelectionBeadView> sceneBead(bool vector) {
    auto bead = QuickActionSelectionBeadView::make(AppOrbStyle::water);
    if (vector) {
        bead->drop.image = [](double) { return std::shared_ptr<const BeadImage>(); };
    }
    return bead;
}

ui::Size sceneBarSize() {
    return {QuickActionBarMetrics::barWidth(sceneBarActions), QuickActionBarMetrics::height};
}

ui::View sceneBar(bool beadOnLeft, bool expanded) {
    auto bead = sceneBead(false);
    bead->setExpanded(expanded);
    return QuickActionBarView::assemble({}, sceneBarActions, beadOnLeft, bead, {{0, 0}, sceneBarSize()});
}

ui::View sceneCollapsed(bool vector) {
    using namespace QuickActionBarMetrics;
    return QuickActionOrbContainer{{}, {{orbInset, orbInset}, {orbSize, orbSize}}, sceneBead(vector)};
}

// The cursor orb page's first frame as it draws it while listening at rest: a halo and a lit body.
// The web-view stand-in runs no script, so the scene draws in its place what the page would.
ui::View cursorOrbPageFrame() {
    return ui::CanvasView([](ui::Canvas& canvas, const ui::Rect& r) {
        const ui::Color inner = ui::Color::rgb(120 / 255.0, 214 / 255.0, 1);
        const ui::Color outer = ui::Color::rgb(31 / 255.0, 170 / 255.0, 163 / 255.0);
        const double radius = std::min(r.size.width, r.size.height) * 0.17;
        const ui::Point c{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
        auto disc = [&](double d) {
            ui::Path path;
            path.addEllipse({{c.x - d, c.y - d}, {2 * d, 2 * d}});
            return path;
        };
        canvas.fillRadial(disc(radius * 2.3), {{{outer.opacity(0.42), 0}, {outer.opacity(0), 1}}}, c,
                          radius * 0.2, c, radius * 2.3);
        canvas.fillRadial(
            disc(radius),
            {{{ui::Color::white().opacity(0.95), 0}, {inner.opacity(0.95), 0.35}, {outer.opacity(0.9), 1}}},
            {c.x - radius * 0.3, c.y - radius * 0.35}, radius * 0.1, c, radius);
    });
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
    style.opaque = false;
    style.backgroundColor = ui::Color::clear();
    auto host = ui::HostingWindow::make(options, sceneBar(true, true), style);
    host->window().orderFrontRegardless();
    clock->runUntilIdle();
    const ui::Node* more = host->find("quick-action-more");
    if (!more) {
        std::fprintf(stderr, "render-windows: quick-bar-hovered-more: no more button\n");
        return std::nullopt;
    }
    const ui::Rect f = more->frame();
    platform::Desktop::current().inputEvents().moveMouse(
        host->screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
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
    scenes.add(
        {.name = "quick-bar-hovered-more", .size = sceneBarSize(), .view = nullptr, .picture = [clock] {
             return hoveredMore(clock);
         }});
    scenes.add({.name = "quick-bar-message",
                .size = QuickActionMessageView::size,
                .view =
                    [] {
                        // The bead's place in the card: (12, 21) from the bottom, 30 points square.
                        const double top = QuickActionMessageView::size.height - 21 - 30;
                        return ui::View(QuickActionMessageView{"Copied", "Notes"})
                            .overlay(cursorOrbPageFrame().frame(30, 30).offset(12, top),
                                     ui::Alignment::topLeading());
                    },
                .background = std::nullopt,
                .settles = true});
    scenes.add({.name = "quick-bar-vector-drop",
                .size = {orbContainerSide, orbContainerSide},
                .view = [] { return sceneCollapsed(true); },
                .background = std::nullopt,
                .settles = true});
}

} // namespace marlet::tools
