#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// A part of the rule pack that is switched on and off as a unit: one way of dictating a list. Any raw
// value decodes; one that names none of the five skills enables nothing.
struct SmartCleanupSkillID {
    std::string rawValue;

    static const SmartCleanupSkillID markerNumber;
    static const SmartCleanupSkillID ordinalMarker;
    static const SmartCleanupSkillID discourse;
    static const SmartCleanupSkillID bareContinuation;
    static const SmartCleanupSkillID numericMarker;

    friend auto operator<=>(const SmartCleanupSkillID&, const SmartCleanupSkillID&) = default;
};

inline const SmartCleanupSkillID SmartCleanupSkillID::markerNumber{"ordered-list.marker-number"};
inline const SmartCleanupSkillID SmartCleanupSkillID::ordinalMarker{"ordered-list.ordinal-marker"};
inline const SmartCleanupSkillID SmartCleanupSkillID::discourse{"ordered-list.discourse"};
inline const SmartCleanupSkillID SmartCleanupSkillID::bareContinuation{"ordered-list.bare-continuation"};
inline const SmartCleanupSkillID SmartCleanupSkillID::numericMarker{"ordered-list.numeric-marker"};

// Ordered by raw value, so iterating a set gives the sorted order that logs and snapshots use.
using SmartCleanupSkillSet = std::set<SmartCleanupSkillID>;

struct SmartCleanupSkillRegistry {
    static constexpr std::string_view rulePackVersion = "ru-en-ordered-list-v3";
    static const SmartCleanupSkillSet& defaultSkills();  // all five
    static const SmartCleanupSkillSet& baselineSkills(); // marker and number only
};

// The skills production cleanup may use. Every launch starts with all five; the self-learning
// coordinator narrows or widens the set after its self-test.
class SmartCleanupSkillRuntime {
public:
    static SmartCleanupSkillRuntime& shared();

    SmartCleanupSkillSet activeSkills() const;
    void setActiveSkills(SmartCleanupSkillSet skills);

private:
    mutable std::mutex lock_;
    SmartCleanupSkillSet active_ = SmartCleanupSkillRegistry::defaultSkills();
};

} // namespace marlet
