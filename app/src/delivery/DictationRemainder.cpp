#include "delivery/DictationRemainder.hpp"

namespace marlet::DictationRemainder {

// Least body: remainders of partly delivered dictations are not kept yet.
int recordCount() {
    return 0;
}

} // namespace marlet::DictationRemainder
