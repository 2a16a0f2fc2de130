/*
 * Puts the feedback sheet in a standalone window and ties that window's life to the Dock icon.
 * `show` builds the window when `host_` is empty, and closing empties `host_` again, so a reopened
 * window gets a new sheet while the text lives on in the shared draft. The sheet reports back
 * through two callbacks: one closes the window, the other sets `sending_`, which `shouldClose`
 * reads. A weak copy of `alive_` guards both, since a send can outlast the controller.
 */
#include "feedback/FeedbackWindowController.hpp"

#include "common/AppLanguage.hpp"
#include "common/DockPresence.hpp"
#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "design/V4Glow.hpp"
#include "design/V4Palette.hpp"
#include "feedback/FeedbackAvailability.hpp"
#include "feedback/FeedbackService.hpp"
#include "feedback/V4FeedbackSheetView.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/WindowChrome.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {
namespace {

namespace ui = platform::ui;

// Without a main screen the window is sized for a common laptop screen.
constexpr ui::Size fallbackVisibleSize{1400, 860};

} // namespace

ui::View V4FeedbackStandaloneRoot::body(ui::Context& context) const {
    const bool dark = context.environment().colorScheme == ui::ColorScheme::dark;
    const V4Palette p(dark, MarletMaterialPalette::current());
    // The sheet is made once per window, so a redraw keeps what the person typed.
    ui::State<std::shared_ptr<V4FeedbackSheet>> sheet = context.state(std::shared_ptr<V4FeedbackSheet>());
    if (!sheet.get()) {
        sheet.set(std::make_shared<V4FeedbackSheet>(makeFeedbackService(), close, sendingChanged));
    }
    return ui::ZStack(
               ui::Alignment::center(),
               {V4Glow{dark}, ui::View(V4FeedbackSheetView{sheet.get(), p}).frame(size.width, size.height)})
        .foreground(p.ink());
}

platform::WindowChrome FeedbackWindowController::chrome() {
    platform::WindowChrome chrome(platform::WindowStyle::titled | platform::WindowStyle::closable |
                                  platform::WindowStyle::fullSizeContentView);
    chrome.setButtonHidden(platform::WindowButton::miniaturize, true);
    chrome.setButtonHidden(platform::WindowButton::zoom, true);
    platform::TitleBar look;
    look.transparent = true;
    look.titleHidden = true;
    chrome.setTitleBar(look);
    return chrome;
}

FeedbackWindowController& FeedbackWindowController::shared() {
    return platform::Platform::current().shared<FeedbackWindowController>();
}

void FeedbackWindowController::show() {
    if (!FeedbackAvailability::isAvailable()) {
        Log::write("feedback: window is hidden because the stable build has no endpoint");
        return;
    }
    // Empty before the first show and again after a close; a window still open is reused with what
    // was typed in it.
    if (!host_) {
        makeWindow();
    }
    platform::Window& window = host_->window();
    window.setCollectionBehavior(platform::CollectionBehavior::moveToActiveSpace |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    // Ordered front once before activation and once after it, so the window ends up key in an
    // active app even if activation brought another window forward.
    window.makeKeyAndOrderFront();
    DockPresence::showIcon();
    platform::Desktop::current().application().activate();
    window.makeKeyAndOrderFront();
}

void FeedbackWindowController::makeWindow() {
    const auto screen = platform::Desktop::current().screens().mainScreen();
    const ui::Size size =
        V4FeedbackLayout::windowSize(screen ? screen->visibleFrame.size : fallbackVisibleSize);
    // Expires with the controller, so the callbacks below can tell whether `this` still exists
    // before they touch a member.
    std::weak_ptr<bool> alive = alive_;
    V4FeedbackStandaloneRoot root{
        .size = size,
        .close =
            [this, alive] {
                // `host_` is empty once the window has closed, so a close asked for after that
                // does nothing.
                if (alive.lock() && host_) {
                    host_->window().performClose();
                }
            },
        .sendingChanged =
            [this, alive](bool sending) {
                if (alive.lock()) {
                    sending_ = sending;
                }
            },
    };
    ui::View content = ui::View(root).layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                                      : ui::LayoutDirection::leftToRight);
    // With release on close turned off, the window lasts until `windowWillClose` lets `host_` go.
    platform::Window::Options options{
        .frame = {{0, 0}, size},
        .releasedWhenClosed = false,
    };
    host_ = ui::HostingWindow::make(options, std::move(content),
                                    {.title = [] { return V4Text::localized("Send feedback"); }});
    platform::Window& window = host_->window();
    window.setChrome(chrome());
    window.shouldClose = [this, alive] { return alive.lock() && !sending_; };
    willCloseWatch_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Windows::willClose),
        [this](const platform::Notification&) { windowWillClose(); }, &window);
    window.center();
}

void FeedbackWindowController::windowWillClose() {
    // The Dock check needs the window, so it runs before `host_` is moved from.
    DockPresence::refresh(&host_->window());
    // Both go after the close returns: the window is still delivering this notification.
    auto watch = std::make_shared<platform::NotificationCenter::Token>(std::move(willCloseWatch_));
    // The block does nothing itself: it holds the window and the watch until the main queue has
    // run and dropped it. The move leaves `host_` empty at once, so a `show` in between builds a
    // new window.
    platform::DispatchQueue::main().async([host = std::move(host_), watch] {});
    // The next window must start closable.
    sending_ = false;
}

} // namespace marlet
