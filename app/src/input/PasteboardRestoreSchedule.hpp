#pragma once

#include <cstdint>
#include <optional>

namespace marlet {

// When, after the paste command, a borrowed pasteboard is given back, and whether to leave it alone
// because another application wrote to it meanwhile.
namespace PasteboardRestoreSchedule {

inline constexpr double restoreWindow = 3.0;

struct Decision {
    enum class Kind { wait, restore, leaveForeignWrite };

    Kind kind;
    double seconds = 0; // for wait: decide again this long after the paste command

    bool operator==(const Decision&) const = default;
};

// An unknown own change count never counts as a foreign write.
constexpr bool isForeignWrite(std::optional<std::int64_t> ownChangeCount, std::int64_t currentChangeCount) {
    return ownChangeCount && *ownChangeCount != currentChangeCount;
}

constexpr Decision decide(bool foreignWrite, double secondsSincePaste) {
    if (secondsSincePaste < restoreWindow) {
        return {Decision::Kind::wait, restoreWindow};
    }
    return {foreignWrite ? Decision::Kind::leaveForeignWrite : Decision::Kind::restore};
}

} // namespace PasteboardRestoreSchedule
} // namespace marlet
