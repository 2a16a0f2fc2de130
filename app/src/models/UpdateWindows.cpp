/*
 * Shows the states of an update in a single panel, made at the first `show` and reused until
 * `close` drops it. A state becomes dialog content through `UpdateWindowCopy`, and its answer goes
 * back through `onAction`.
 */
#include "models/UpdateWindows.hpp"

#include "models/UpdateWindowCopy.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet {

void UpdateWindows::show(const UpdateWindowState::State& state, bool userInitiated,
                         std::function<void(const std::string&)> onAction) {
    if (shownForTesting) {
        shownForTesting(state);
    }
    MarletDialogPanel::Content content;
    content.dialog = UpdateWindowCopy::dialogFor(state);
    content.bodyHeightLimit = bodyHeightLimit;
    // Copies of the callback share the flag through the pointer, so a second answer from whichever
    // copy is dropped. Each `show` makes a new flag, and an answered state does not block the next
    // one.
    content.choose = [answered = std::make_shared<bool>(false),
                      onAction = std::move(onAction)](const std::string& id) {
        if (!std::exchange(*answered, true) && onAction) {
            onAction(id);
        }
    };
    const bool hasButtons = !content.dialog.actions.empty();
    if (panel_) {
        panel_->show(std::move(content));
    } else {
        panel_ = MarletDialogPanel::make(std::move(content));
        // Level and place are set only for a new panel; later states leave the window where the
        // person moved it.
        panel_->window().setLevel(platform::WindowLevel::normal);
        place();
    }
    if (userInitiated) {
        focus();
    } else if (!panel_->window().isVisible() || hasButtons) {
        // A state without buttons does not pull a window already on screen to the front again.
        panel_->window().orderFrontRegardless();
    }
}

void UpdateWindows::place() {
    auto& desktop = platform::Desktop::current();
    auto screen = desktop.screens().screenContaining(desktop.inputEvents().mouseLocation());
    if (!screen) {
        screen = desktop.screens().mainScreen();
    }
    const platform::Rect frame = screen ? screen->visibleFrame : platform::Rect{{0, 0}, {1000, 800}};
    const auto size = panel_->window().frame().size;
    const double top = frame.origin.y + frame.size.height;
    const double x = frame.origin.x + frame.size.width / 2 - size.width / 2;
    // The y axis points up. On a screen 800 high from 0, a window 300 high gets 800 - 240 - 300 =
    // 260; one 700 high would get -140 and is held at the bottom edge, 0.
    const double y = std::max(frame.origin.y, top - topShare * frame.size.height - size.height);
    panel_->window().setFrame({{x, y}, size});
}

void UpdateWindows::focus() {
    if (!panel_) {
        return;
    }
    platform::Desktop::current().application().activate();
    panel_->window().makeKeyAndOrderFront();
    panel_->armReturn();
}

void UpdateWindows::close() {
    // `panel_` is emptied first, so a call that comes back here during the close finds nothing to
    // close.
    if (auto panel = std::exchange(panel_, nullptr)) {
        panel->window().orderOut();
        panel->window().close();
        // An answer of the panel closes it from inside the panel's own call: let go of it after.
        platform::DispatchQueue::main().async([panel] {});
    }
}

bool UpdateWindows::isVisible() const {
    return panel_ && panel_->window().isVisible();
}

} // namespace marlet
