#pragma once

#include <string>

namespace marlet {

// What becomes of a session whose worker failed while its final was awaited.
namespace NativePilotWorkerDeath {

struct Repair {
    enum class Kind { repeatFinal, failCleanly };

    Kind kind = Kind::repeatFinal;
    std::string reason; // for failCleanly, for the log

    bool operator==(const Repair&) const = default;
};

// The final is asked once more of a fresh worker only when it was in flight (`finish` sent), its
// saved audio still exists and it was not repeated before.
Repair decide(bool finishSent, bool audioExists, bool repeated);

} // namespace NativePilotWorkerDeath
} // namespace marlet
