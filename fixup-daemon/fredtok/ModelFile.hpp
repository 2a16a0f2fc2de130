#pragma once

#include <optional>
#include <string>

namespace marlet::tokenization {

// The whole contents of a model file; none when it cannot be opened or read, or is not a regular file
// (a pipe would otherwise keep the reader waiting for a writer for good).
std::optional<std::string> readModelFile(const char* path);

} // namespace marlet::tokenization
