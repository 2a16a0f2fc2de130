/*
 * Keeps at most one badge on screen: show queues the work, present takes down the earlier panel,
 * places a new one near the pointer and sets a timer that calls hide. The timer belongs to the
 * panel it was set for, so present cancels it before replacing the panel; otherwise the old timer
 * would take the new badge down early.
 */
#include "clipboard/PlainTextPasteFeedback.hpp"

#include "clipboard/PlainTextPasteBadge.hpp"
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "design/ClickThroughPanel.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Shape.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;

PlainTextPasteFeedback& PlainTextPasteFeedback::shared() {
    return platform::Platform::current().shared<PlainTextPasteFeedback>();
}

// The waiting work holds a bare this, so it must not run after the object is gone.
PlainTextPasteFeedback::~PlainTextPasteFeedback() {
    if (hideWork_) {
        hideWork_->cancel();
    }
}

// The work is queued even when the caller is on the main queue, so panel() does not show the new
// badge yet when this returns.
void PlainTextPasteFeedback::show(InterfaceText message) {
    platform::DispatchQueue::main().async([this, message = std::move(message)] { present(message); });
}

void PlainTextPasteFeedback::showSuccess() {
    show(TableText{"clipboard.plainPaste.success", "Вставлено без форматирования"});
}

void PlainTextPasteFeedback::showChanged() {
    show(TableText{"clipboard.plainPaste.changed", "Буфер изменился — вставка отменена"});
}

platform::Point PlainTextPasteFeedback::origin(const platform::Rect& visible, platform::Point pointer,
                                               platform::Size size) {
    // y grows upwards, so below the pointer means a smaller y. In a frame of 1000 by 800 from
    // zero, a badge of 200 by 46 at pointer (990, 10) wants (1002, -48) and gets (788, 12). The
    // outer min wins, so a badge too wide for the frame runs over on the left.
    return {
        std::min(visible.maxX() - size.width - offset, std::max(pointer.x + offset, visible.minX() + offset)),
        std::min(visible.maxY() - size.height - offset,
                 std::max(pointer.y - size.height - offset, visible.minY() + offset))};
}

void PlainTextPasteFeedback::present(const InterfaceText& message) {
    if (hideWork_) {
        hideWork_->cancel();
    }
    if (panel_) {
        panel_->window().orderOut();
    }
    auto& desktop = platform::Desktop::current();
    auto content = ui::View(PlainTextPasteBadge{message, desktop.application().iconFile()})
                       .clipShape(ui::Shape::roundedRectangle(16))
                       .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                        : ui::LayoutDirection::leftToRight);
    const platform::Window::Options options = clickThroughPanelOptions();
    auto panel =
        ui::HostingWindow::make(options, std::move(content),
                                {.opaque = false, .backgroundColor = ui::Color::clear(), .hasShadow = true});
    const platform::Size size = panel->fittingSize();
    // Flipped so that the pointer uses the same upward y as the frame that origin works with.
    const platform::Point pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    const auto screen = desktop.screens().screenContaining(pointer);
    const platform::Point at = screen ? origin(screen->visibleFrame, pointer, size) : platform::Point{0, 0};
    panel->window().setFrame({at, size});
    panel->fitsContentInEveryLanguage(std::nullopt, ui::HostingWindow::FixedCorner::bottomLeft);
    // Ordered in without activating this application, so the one being pasted into keeps the
    // keyboard.
    panel->window().orderFrontRegardless();
    panel_ = std::move(panel);
    hideWork_ = platform::WorkItem::make([this] { hide(); });
    platform::DispatchQueue::main().asyncAfter(shownFor, hideWork_);
}

void PlainTextPasteFeedback::hide() {
    if (panel_) {
        // panel_ is emptied first, so a second hide finds nothing to do.
        std::exchange(panel_, nullptr)->window().orderOut();
    }
}

} // namespace marlet
