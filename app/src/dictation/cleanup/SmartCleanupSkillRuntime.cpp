/*
 * Supplies the fixed skill sets and guards the one set that can change while the app runs. Readers
 * receive a copy made under the lock, so a cleanup can keep using its set while another thread
 * installs a new one.
 */
#include "dictation/cleanup/SmartCleanupSkillRuntime.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

const SmartCleanupSkillSet& SmartCleanupSkillRegistry::defaultSkills() {
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    static const SmartCleanupSkillSet skills{
        SmartCleanupSkillID::markerNumber, SmartCleanupSkillID::ordinalMarker, SmartCleanupSkillID::discourse,
        SmartCleanupSkillID::bareContinuation, SmartCleanupSkillID::numericMarker};
    return skills;
}

const SmartCleanupSkillSet& SmartCleanupSkillRegistry::baselineSkills() {
    static const SmartCleanupSkillSet skills{SmartCleanupSkillID::markerNumber};
    return skills;
}

SmartCleanupSkillRuntime& SmartCleanupSkillRuntime::shared() {
    return platform::Platform::current().shared<SmartCleanupSkillRuntime>();
}

SmartCleanupSkillSet SmartCleanupSkillRuntime::activeSkills() const {
    std::lock_guard lock(lock_);
    return active_;
}

void SmartCleanupSkillRuntime::setActiveSkills(SmartCleanupSkillSet skills) {
    std::lock_guard lock(lock_);
    active_ = std::move(skills);
}

} // namespace marlet
