#pragma once

#include <string>
#include <string_view>

namespace marlet::MainStallWatch {

void start();

// The label of what the main thread is doing, which a stall report shows. Setting and clearing it
// take effect only on the main thread; "—" when nothing is recorded.
void noteMainThreadActivity(std::string_view label);
void clearMainThreadActivity();
std::string mainThreadActivity();

} // namespace marlet::MainStallWatch
