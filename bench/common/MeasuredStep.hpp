#pragma once

#include <valgrind/callgrind.h>

namespace marlet::bench {

// Brackets the step a benchmark times, for a callgrind run started with --collect-atstart=no: it
// counts the instructions of the timed steps alone, which the machine's load does not change.
// Outside callgrind it costs a few instructions.
class MeasuredStep {
public:
    MeasuredStep() { CALLGRIND_TOGGLE_COLLECT; }
    ~MeasuredStep() { CALLGRIND_TOGGLE_COLLECT; }
    MeasuredStep(const MeasuredStep&) = delete;
    MeasuredStep& operator=(const MeasuredStep&) = delete;
};

} // namespace marlet::bench
