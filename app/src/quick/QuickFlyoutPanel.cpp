#include "quick/QuickFlyoutPanel.hpp"

#include "quick/UnfoldShape.hpp"

namespace marlet {

platform::Window::Options quickPanelWindowOptions(platform::Size size) {
    platform::Window::Options options;
    options.frame = {{0, 0}, size};
    options.panel = true;
    options.nonactivating = true;
    options.canBecomeMain = false;
    options.level = platform::WindowLevel::statusBar;
    options.collectionBehavior = floatingPanelCollectionBehavior;
    return options;
}

platform::ui::HostingWindow::Style quickPanelWindowStyle() {
    platform::ui::HostingWindow::Style style;
    style.opaque = false;
    style.backgroundColor = platform::ui::Color::clear();
    style.hasShadow = false;
    style.hidesOnDeactivate = false;
    style.acceptsFirstMouse = true;
    return style;
}

QuickFlyoutPanel::QuickFlyoutPanel(platform::ui::View content) {
    auto options = quickPanelWindowOptions(initialSize);
    options.canBecomeKey = false;
    hosting_ = platform::ui::HostingWindow::make(std::move(options), std::move(content), quickPanelWindowStyle());
    hosting_->window().setBecomesKeyOnlyIfNeeded(true);
    hosting_->cancelOperationHandler = [this] {
        if (onEscape) {
            onEscape();
        }
    };
}

bool QuickFlyoutPanel::acceptsKeyboard() const {
    return hosting_->window().canBecomeKey();
}

void QuickFlyoutPanel::setAcceptsKeyboard(bool accepts) {
    hosting_->window().setCanBecomeKey(accepts);
}

} // namespace marlet
