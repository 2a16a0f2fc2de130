#include "shell/StayAwake.hpp"

namespace marlet {

// Least body: keep-awake is not built yet, so nothing is left over.
bool StayAwake::restoreAtLaunch() {
    return false;
}

} // namespace marlet
