#include "delivery/ReturnOfferPlatePanel.hpp"

#include "common/AppLanguage.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "delivery/ReturnOfferPlateView.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace ui = platform::ui;

bool framesMeet(const platform::Rect& a, const platform::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

ui::View plateRootView(ReturnOfferPlate& plate) {
    ReturnOfferPlateView view{&plate, [&plate] { plate.insert(); },
                              [&plate] { plate.close(ReturnOfferPlate::Close::cross); }};
    return ui::View(std::move(view))
        .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                         : ui::LayoutDirection::leftToRight);
}

} // namespace

ReturnOfferPlatePanel& ReturnOfferPlatePanel::shared() {
    return platform::Platform::current().shared<ReturnOfferPlatePanel>();
}

ReturnOfferPlatePanel::~ReturnOfferPlatePanel() {
    if (timer_) {
        timer_->invalidate();
    }
}

std::shared_ptr<ui::HostingWindow> ReturnOfferPlatePanel::makeWindow() {
    platform::Window::Options options{
        .frame = {{0, 0}, {ReturnOfferPlateView::width, 56}},
        .panel = true,
        .nonactivating = true,
        .canBecomeKey = false,
        .canBecomeMain = false,
        .level = platform::WindowLevel::floating,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::stationary |
                              platform::CollectionBehavior::fullScreenAuxiliary,
        .releasedWhenClosed = false,
    };
    auto host = ui::HostingWindow::make(options, ui::View(),
                                        {.opaque = false,
                                         .backgroundColor = ui::Color::clear(),
                                         .hasShadow = true,
                                         .movableByWindowBackground = false,
                                         .hidesOnDeactivate = false,
                                         .acceptsFirstMouse = true});
    host->window().setBecomesKeyOnlyIfNeeded(true);
    return host;
}

platform::Rect ReturnOfferPlatePanel::cornerFrame(platform::Size size, const platform::Rect& visible,
                                                  const std::optional<platform::Rect>& resultWindowFrame) {
    platform::Rect frame{{visible.maxX() - size.width - margin, visible.minY() + margin}, size};
    if (resultWindowFrame && framesMeet(*resultWindowFrame, frame)) {
        frame.origin.y =
            std::min(visible.maxY() - size.height, resultWindowFrame->maxY() + aboveResultWindow);
    }
    return frame;
}

void ReturnOfferPlatePanel::keyDown(const platform::Event& event, ReturnOfferPlate& plate) {
    if (event.type == platform::EventType::keyDown && event.keyCode() == escapeKeyCode) {
        platform::DispatchQueue::main().async([&plate] { plate.close(ReturnOfferPlate::Close::escape); });
    }
}

bool ReturnOfferPlatePanel::show(ReturnOfferPlate& plate) {
    if (!window_) {
        window_ = makeWindow();
    }
    window_->setRootView(plateRootView(plate));
    window_->layoutIfNeeded();
    const platform::Size size = window_->fittingSize();
    auto& desktop = platform::Desktop::current();
    const auto screen =
        desktop.screens().screenContaining(desktop.screens().flipped(desktop.inputEvents().mouseLocation()));
    if (!screen) {
        return false;
    }
    window_->window().setFrame(
        cornerFrame(size, screen->visibleFrame, resultWindowFrame ? resultWindowFrame() : std::nullopt));
    window_->window().setAlphaValue(1);
    window_->window().orderFrontRegardless();
    if (!keyMonitor_) {
        keyMonitor_ = desktop.inputEvents().addGlobalMonitor(
            platform::eventMaskBit(platform::EventType::keyDown),
            [&plate](const platform::Event& event) { keyDown(event, plate); });
    }
    if (timer_) {
        timer_->invalidate();
    }
    timer_ = platform::Timer::make(ReturnOfferPlate::tickSeconds, true,
                                   [&plate](platform::Timer&) { plate.tick(); });
    platform::RunLoop::main().add(timer_, ReturnOfferPlate::tickSeconds, platform::RunLoopModes::common());
    return true;
}

void ReturnOfferPlatePanel::hide() {
    if (timer_) {
        std::exchange(timer_, nullptr)->invalidate();
    }
    if (auto token = std::exchange(keyMonitor_, std::nullopt)) {
        platform::Desktop::current().inputEvents().removeGlobalMonitor(*token);
    }
    if (window_) {
        window_->window().orderOut();
    }
}

} // namespace marlet
