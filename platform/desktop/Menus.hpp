#pragma once

#include "platform/desktop/Menu.hpp"
#include "platform/desktop/OpenMenu.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace marlet::platform {

// Menu tracking. The application pops a menu up and the call returns when the menu has closed, after
// the run loop ran in the event-tracking mode meanwhile; the action of a chosen item runs after that.
// What the person does with an open menu is a test's script, queued before the menu opens; the menu
// closes when the script clicks or dismisses, or once the work it posted for the tracking mode is done.
// Without a script the person closes the menu at once.
class Menus {
public:
    using Script = std::function<void(OpenMenu&)>;

    // Main thread.
    void popUp(const std::shared_ptr<Menu>& menu);
    void whenNextMenuOpens(Script script);
    int menusOpened() const;

private:
    mutable std::mutex mutex_;
    std::deque<Script> scripts_;
    int opened_ = 0;
};

} // namespace marlet::platform
