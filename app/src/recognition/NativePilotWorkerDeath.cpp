#include "recognition/NativePilotWorkerDeath.hpp"

namespace marlet::NativePilotWorkerDeath {

Repair decide(bool finishSent, bool audioExists, bool repeated) {
    using enum Repair::Kind;
    if (!finishSent) {
        return {failCleanly, "no final pass was in flight"};
    }
    if (!audioExists) {
        return {failCleanly, "the saved audio is gone"};
    }
    if (repeated) {
        return {failCleanly, "the fresh worker died on the same audio"};
    }
    return {repeatFinal, {}};
}

} // namespace marlet::NativePilotWorkerDeath
