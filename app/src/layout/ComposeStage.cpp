#include "layout/ComposeStage.hpp"

namespace marlet {

// There is no compose stage yet.
bool ComposeStage::isActive() {
    return false;
}

} // namespace marlet
