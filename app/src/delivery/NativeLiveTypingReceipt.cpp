#include "delivery/NativeLiveTypingReceipt.hpp"

namespace marlet {

// Nothing is typed live yet, so no receipt waits.
int NativeLiveTypingReceipt::pendingReturnCount() {
    return 0;
}

} // namespace marlet
