#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace marlet::testing {

// Tar archives written at test time, with whatever entries a test needs, unsafe ones included.
struct TarEntry {
    enum class Kind { file, folder, symbolicLink, hardLink, characterDevice, blockDevice, fifo };
    std::string name;
    Kind kind = Kind::file;
    std::string contents{};   // a file's bytes
    std::string linkTarget{}; // a link's target
};

enum class TarCompression { none, gzip };

void writeTar(const std::filesystem::path& file, const std::vector<TarEntry>& entries,
              TarCompression compression = TarCompression::none);

// The entries of an application bundle "Marlet.app" whose Info dictionary carries `version`.
std::vector<TarEntry> bundleEntries(const std::string& version);

} // namespace marlet::testing
