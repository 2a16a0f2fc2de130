#include "delivery/DictationRemainder.hpp"

namespace marlet::DictationRemainder {

// Least body: remainders of partly delivered dictations are not kept yet.
void record(const std::string&, const Remainder&) {}
void clear(const std::string&) {}
int recordCount() {
    return 0;
}

} // namespace marlet::DictationRemainder
