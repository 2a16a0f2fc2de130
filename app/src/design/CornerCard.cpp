#include "design/CornerCard.hpp"

#include "common/AppLanguage.hpp"
#include "design/ClickThroughPanel.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {
namespace {

namespace ui = platform::ui;

platform::Point cornerOrigin(platform::Size size, double margin) {
    auto& desktop = platform::Desktop::current();
    const auto screen =
        desktop.screens().screenContaining(desktop.screens().flipped(desktop.inputEvents().mouseLocation()));
    if (!screen) {
        return {0, 0};
    }
    return {screen->visibleFrame.maxX() - size.width - margin, screen->visibleFrame.minY() + margin};
}

} // namespace

std::shared_ptr<ui::HostingWindow> showCornerCard(ui::View content, double cornerRadius, double margin) {
    auto clipped = content.clipShape(ui::Shape::roundedRectangle(cornerRadius))
                       .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                        : ui::LayoutDirection::leftToRight);
    auto panel =
        ui::HostingWindow::make(clickThroughPanelOptions(), std::move(clipped),
                                {.opaque = false, .backgroundColor = ui::Color::clear(), .hasShadow = true});
    const platform::Size size = panel->fittingSize();
    panel->window().setFrame({cornerOrigin(size, margin), size});
    panel->fitsContentInEveryLanguage(std::nullopt, ui::HostingWindow::FixedCorner::bottomRight);
    panel->window().orderFrontRegardless();
    return panel;
}

} // namespace marlet
