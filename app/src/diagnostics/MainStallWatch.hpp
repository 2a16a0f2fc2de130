#pragma once

#include <string>
#include <string_view>

namespace marlet::MainStallWatch {

void start();
// The tick cadence: 1 while a dictation records (from its press), 0 otherwise.
void scheduleTick(int recording);

// What the main thread is doing, for stall reports. The label is set and cleared on the main thread
// only (elsewhere the calls do nothing) and read from any thread; "—" when nothing is labelled.
void noteMainThreadActivity(std::string_view label);
void clearMainThreadActivity();
std::string mainThreadActivity();

} // namespace marlet::MainStallWatch
