#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "platform/ui/Published.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// What a panel that lists the clipboard history shows of it: the entries in menu order and the one
// the keyboard selected. The quick panel's state is one; the history popup keeps one of its own.
class ClipboardListState {
public:
    virtual ~ClipboardListState() = default;
    // Reloads every list and switch the panel shows from its owner, the entries among them.
    virtual void refresh() = 0;

    platform::ui::Published<std::vector<ClipboardItem>> clips;
    platform::ui::Published<std::optional<std::string>> clipboardSelectionID;
};

} // namespace marlet
