/*
 * Builds the scene's see-through window, with the level and key status set in the platform options
 * and the look in the hosting options.
 */
#include "onboarding/magic/MagicWindow.hpp"

namespace marlet::MagicWindow {

std::shared_ptr<platform::ui::HostingWindow> make(platform::Rect frame, platform::ui::View root) {
    namespace Behavior = platform::CollectionBehavior;
    // Being able to become key is what lets Space and Escape reach the view's key handler.
    platform::Window::Options options{
        .title = "",
        .identifier = "magic",
        .frame = frame,
        .panel = false,
        .nonactivating = false,
        .canBecomeKey = true,
        .canBecomeMain = false,
        .level = level,
        .collectionBehavior =
            Behavior::moveToActiveSpace | Behavior::stationary | Behavior::fullScreenAuxiliary,
        .ignoresMouseEvents = false,
        .releasedWhenClosed = false,
        .styleMask = 0,
    };
    auto host = platform::ui::HostingWindow::make(options, std::move(root),
                                                  {.opaque = false,
                                                   .backgroundColor = platform::ui::Color::clear(),
                                                   .hasShadow = false,
                                                   .movableByWindowBackground = false,
                                                   .hidesOnDeactivate = false,
                                                   .worksWhenModal = false,
                                                   .acceptsFirstMouse = true});
    // The wand follows the pointer with no button held, and MagicView hears of that only through
    // this window's mouse-moved handler.
    host->window().setAcceptsMouseMovedEvents(true);
    return host;
}

} // namespace marlet::MagicWindow
