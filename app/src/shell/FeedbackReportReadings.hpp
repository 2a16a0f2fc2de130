#pragma once

#include "feedback/FeedbackDiagnosticReportGathering.hpp"

namespace marlet::FeedbackReportReadings {

// The diagnostic report's readings of the areas above feedback, from their owners. Main thread.
FeedbackDiagnosticReport::Readings read();
// Gives the report this reader; the app does it at launch.
void install();

} // namespace marlet::FeedbackReportReadings
