#pragma once

#include "layout/ManualInputDecisionV1.hpp"

namespace marlet {

// The manual-input decision model: grants or refuses a text change and an input-source change
// separately, with the reason codes of the rules that fired. A pure function of the snapshot, the
// input-source profile and three rule switches; any thread.
namespace ManualInputDecisionArbiterV1 {

ManualInputDecisionV1 decide(const ManualInputSnapshotV1& snapshot);

// The lanes, after the control events and the scope checks.
ManualInputDecisionV1 decideAutomatic(const ManualInputSnapshotV1& snapshot);
ManualInputDecisionV1 decideManualConverter(const ManualInputSnapshotV1& snapshot);
ManualInputDecisionV1 decideUndo(const ManualInputSnapshotV1& snapshot);

} // namespace ManualInputDecisionArbiterV1
} // namespace marlet
