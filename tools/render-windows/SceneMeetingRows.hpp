#pragma once

#include "quick/QuickMeetingItem.hpp"

#include <vector>

namespace marlet::tools {

// The quick panel's meeting rows of the scenes, as the app makes them from two stored meetings: a
// design review on Zoom this morning and a client call on Teams yesterday afternoon, both transcribed.
std::vector<QuickMeetingItem> sceneMeetingRows();

} // namespace marlet::tools
