#pragma once

#include "platform/foundation/Files.hpp"

#include <filesystem>
#include <string>

namespace marlet::testing {

// The contents of a file a test or the code under test wrote, any size a test makes.
inline platform::FileResult<std::string> readBack(const std::filesystem::path& path) {
    return platform::Files::read(path, std::size_t{1} << 30);
}

} // namespace marlet::testing
