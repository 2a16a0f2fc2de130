#include "quick/QuickFlyoutPanel.hpp"

#include "quick/UnfoldShape.hpp"

namespace marlet {

QuickFlyoutPanel::QuickFlyoutPanel(platform::ui::View content) {
    platform::Window::Options options;
    options.frame = {{0, 0}, initialSize};
    options.panel = true;
    options.nonactivating = true;
    options.canBecomeKey = false;
    options.canBecomeMain = false;
    options.level = platform::WindowLevel::statusBar;
    options.collectionBehavior = floatingPanelCollectionBehavior;
    platform::ui::HostingWindow::Style style;
    style.opaque = false;
    style.backgroundColor = platform::ui::Color::clear();
    style.hasShadow = false;
    style.hidesOnDeactivate = false;
    style.acceptsFirstMouse = true;
    hosting_ = platform::ui::HostingWindow::make(std::move(options), std::move(content), style);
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
