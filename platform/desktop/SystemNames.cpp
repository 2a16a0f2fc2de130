/*
 * Keeps one replaceable set of names behind a mutex and hands it out by copy.
 */
#include "platform/desktop/SystemNames.hpp"

namespace marlet::platform {

SystemNames::Names SystemNames::names() const {
    std::lock_guard lock(lock_);
    return names_;
}

void SystemNames::script(Names names) {
    std::lock_guard lock(lock_);
    names_ = std::move(names);
}

} // namespace marlet::platform
