#pragma once

#include <filesystem>

namespace marlet::tools {

// A home of one run's own, so that runs at once never draw each other's settings: a new folder in the
// temporary folder the run was given, whose home, temporary and runtime folders the process's
// environment names from then on (every platform the run starts takes them), removed with all it
// holds when the run ends. Made before the first platform starts.
class RunHome {
public:
    RunHome();
    ~RunHome();
    RunHome(const RunHome&) = delete;
    RunHome& operator=(const RunHome&) = delete;

    // Empty when the folder could not be made; the environment is then as it was.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace marlet::tools
