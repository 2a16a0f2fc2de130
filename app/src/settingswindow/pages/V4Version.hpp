#pragma once

#include <string>

namespace marlet::V4Version {

// The version the General page shows after the product name: the bundle's short version, else the
// build stamp's tag description shortened to the version and its commit; never empty.
std::string text();

} // namespace marlet::V4Version
