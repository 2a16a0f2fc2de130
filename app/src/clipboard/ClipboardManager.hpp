#pragma once

namespace marlet {

// The clipboard history.
class ClipboardManager {
public:
    static ClipboardManager& shared();
    void startPolling();
};

} // namespace marlet
