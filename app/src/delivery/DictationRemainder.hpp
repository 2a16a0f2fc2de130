#pragma once

namespace marlet::DictationRemainder {

// The remainder records (what partly delivered dictations left over for the menu) stored now.
int recordCount();

} // namespace marlet::DictationRemainder
