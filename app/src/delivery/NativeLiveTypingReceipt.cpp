#include "delivery/NativeLiveTypingReceipt.hpp"

namespace marlet {

// Least body: nothing is typed live yet, so no receipt waits.
int NativeLiveTypingReceipt::pendingReturnCount() {
    return 0;
}

} // namespace marlet
