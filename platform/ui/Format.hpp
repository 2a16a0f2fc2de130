#pragma once

#include <string>

namespace marlet::platform::ui {

// A number as the tree dump writes it: at most three decimals, no trailing zeros, no "-0".
std::string formatNumber(double value);

} // namespace marlet::platform::ui
