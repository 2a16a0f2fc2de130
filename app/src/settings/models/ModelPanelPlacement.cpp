/*
 * Makes the corner panels, works out where they sit and draws their buttons, keeping no state
 * between calls. `makePanel` returns a panel that is sized but neither placed nor shown, so its
 * caller sets the origin, for which `cornerOrigin` needs the panel's final size. Both count from
 * the bottom edge, so a panel that changes height keeps its distance from it.
 */
#include "settings/models/ModelPanelPlacement.hpp"

#include "design/F.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet::ModelPanelPlacement {

std::shared_ptr<platform::ui::HostingWindow> makePanel(platform::ui::View content, double width) {
    // Key but never main: the panel can take key presses while the app stays inactive, and another
    // window keeps the main role.
    platform::Window::Options options{
        .panel = true,
        .nonactivating = true,
        .canBecomeKey = true,
        .canBecomeMain = false,
        .level = platform::WindowLevel::popUpMenu,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::stationary |
                              platform::CollectionBehavior::fullScreenAuxiliary,
    };
    // The window itself has to be clear and not opaque, or its square corners would show behind
    // the content's rounded ones. It stays up when another app comes forward, and the first click
    // on it already reaches a button.
    auto panel = platform::ui::HostingWindow::make(options, std::move(content),
                                                   {.opaque = false,
                                                    .backgroundColor = platform::ui::Color::clear(),
                                                    .hasShadow = true,
                                                    .hidesOnDeactivate = false,
                                                    .acceptsFirstMouse = true});
    // Only the width is fixed; the height comes from the content.
    platform::ui::Size size = panel->fittingSize(width);
    panel->window().setFrame({{0, 0}, {size.width, size.height}});
    // Holding the bottom left corner makes a longer translation grow the panel upwards instead of
    // pushing it below the inset.
    panel->fitsContentInEveryLanguage(width, platform::ui::HostingWindow::FixedCorner::bottomLeft);
    return panel;
}

platform::Point cornerOrigin(platform::Size size) {
    auto screen = platform::Desktop::current().screens().mainScreen();
    if (!screen) {
        return {0, 0};
    }
    const platform::Rect& visible = screen->visibleFrame;
    // For a visible frame at (0, 0) that is 1440 wide, a panel 380 wide gets x = 1440 - 380 - 20 =
    // 1040 and y = 20.
    return {visible.origin.x + visible.size.width - size.width - cornerInset, visible.origin.y + cornerInset};
}

bool isShown(const std::shared_ptr<platform::Window>& window) {
    // A null window counts as not shown, so callers can pass an anchor they may not have.
    return window && window->isVisible() && !window->isMiniaturized();
}

platform::ui::View button(const Water& water, bool prominent, std::optional<std::string> symbol,
                          const InterfaceText& title, std::function<void()> action, std::string identifier) {
    namespace ui = platform::ui;
    auto face = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    std::vector<ui::View> label;
    if (symbol) {
        label.push_back(ui::Image::system(*symbol).font(F::system12()));
    }
    label.push_back(ui::Text(title).font(F::system12()));
    ui::Color accent = water.accent();
    return ui::Button(ui::HStack({.spacing = 5}, std::move(label))
                          .foreground(prominent ? accent : water.ink2())
                          .padding({5, 10, 5, 10})
                          .background(face.fill(prominent ? accent.opacity(0.14) : water.hairline()))
                          .overlay(face.strokeBorder(prominent ? accent.opacity(0.34) : water.wash(),
                                                     {.lineWidth = 0.5})
                                       .allowsHitTesting(false))
                          .contentShape(ui::Shape::rectangle()),
                      std::move(action))
        .accessibilityIdentifier(std::move(identifier));
}

} // namespace marlet::ModelPanelPlacement
