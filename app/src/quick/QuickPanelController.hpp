#pragma once

#include <string_view>

namespace marlet {

// The quick panel that opens from the status item. Main thread.
class QuickPanelController {
public:
    static QuickPanelController& shared();

    // Closes the panel when it is open, naming the reason in the log.
    void close(std::string_view reason);
};

} // namespace marlet
