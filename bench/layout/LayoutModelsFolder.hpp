#pragma once

#include <filesystem>

namespace marlet {

// The checked-in layout models the benchmarks read.
inline const std::filesystem::path layoutModelsFolder = std::filesystem::path(MARLET_SOURCE_DIR) / "layout/models";

} // namespace marlet
