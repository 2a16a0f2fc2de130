#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace marlet::testing {

// The memory the real Marlet executable holds at rest, in MiB: all resident pages, the anonymous ones
// (the heap), the file-backed ones (code and mapped files, shared with other processes) and the
// proportional set size, which divides the shared pages among the processes using them.
struct ResidentAtRest {
    double rss = 0;
    double anon = 0;
    double file = 0;
    double pss = 0;

    // What process `pid` holds now.
    static ResidentAtRest of(pid_t pid);

    // Launches `executable` in `home` (as the caller left it: a home past its first run for a
    // person's app at rest), measures it once its layout models and spelling data are read,
    // `restsAfter` seconds have passed since its start (what its launch holds a while: the settings
    // window drawn ahead once idle, PrefsWindow::aheadAfterLaunch and aheadHeld) and its resident size
    // has stopped moving (longer than the presence holds the GPU after its last frame), then quits it
    // with SIGTERM. None, with `failure` saying why, when it never got there or did not
    // quit.
    static std::optional<ResidentAtRest> measure(const std::filesystem::path& executable,
                                                 const std::filesystem::path& home, double restsAfter,
                                                 std::string& failure);
};

} // namespace marlet::testing
