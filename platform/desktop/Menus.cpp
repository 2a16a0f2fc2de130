/*
 * Takes one menu from opening to closing in a single call on the main thread: count it and take
 * the oldest script, tell the delegate, run the script in the tracking mode, report the closing,
 * then run the chosen action. The mutex guards just the script queue and the counter.
 */
#include "platform/desktop/Menus.hpp"

#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet::platform {

void Menus::whenNextMenuOpens(Script script) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
}

int Menus::menusOpened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void Menus::popUp(const std::shared_ptr<Menu>& menu) {
    assertMainThread();
    Script script;
    {
        // The lock ends with this block, so a delegate or script can queue the next script without
        // deadlocking.
        std::lock_guard lock(mutex_);
        ++opened_;
        if (!scripts_.empty()) {
            script = std::move(scripts_.front());
            scripts_.pop_front();
        }
    }
    OpenMenu::Session session;
    session.opened.push_back(menu);
    // Comes before the script, so items the delegate fills in here are there for it to find.
    if (menu->delegate().needsUpdate) {
        menu->delegate().needsUpdate(*menu);
    }
    if (menu->delegate().willOpen) {
        menu->delegate().willOpen(*menu);
    }
    if (script) {
        RunLoop& loop = RunLoop::main();
        OpenMenu open(session, menu);
        loop.perform([&] { script(open); }, RunLoopMode::eventTracking);
        // The menu stays open while work is ready in the tracking mode; then the person lets go.
        loop.runMode(RunLoopMode::eventTracking, std::nullopt,
                     [&] { return session.closed || !loop.hasReadyBlocks(RunLoopMode::eventTracking); });
    }
    // Submenus were added after the menu they opened from, so walking backwards closes the
    // innermost first.
    for (auto it = session.opened.rbegin(); it != session.opened.rend(); ++it) {
        if ((*it)->delegate().didClose) {
            (*it)->delegate().didClose(**it);
        }
    }
    if (session.chosen) {
        session.chosen->perform();
    }
}

} // namespace marlet::platform
