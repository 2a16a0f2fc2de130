#pragma once

namespace marlet {

// One live-typing session's account of what it typed into a field.
class NativeLiveTypingReceipt {
public:
    // Receipts still waiting to return to their fields.
    static int pendingReturnCount();
};

} // namespace marlet
