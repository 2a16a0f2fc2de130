#pragma once

#include "platform/desktop/StatusItem.hpp"

#include <memory>
#include <vector>

namespace marlet::platform {

class Desktop;

// The system status bar: the status items of this process, right to left from the menu bar's end.
class StatusBar {
public:
    explicit StatusBar(Desktop& desktop);

    double thickness() const { return 24; }
    std::shared_ptr<StatusItem> statusItem(double length);
    void removeStatusItem(const std::shared_ptr<StatusItem>& item);
    std::vector<std::shared_ptr<StatusItem>> items() const { return items_; }

private:
    Desktop& desktop_;
    std::vector<std::shared_ptr<StatusItem>> items_;
};

} // namespace marlet::platform
