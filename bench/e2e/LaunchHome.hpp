#pragma once

#include "tests/support/FinishedFirstRun.hpp"

#include <filesystem>
#include <fstream>

namespace marlet::bench {

// A home a person's app launches in, past its first run (so it installs its taps and plays its launch
// arrival), its presence the drop, or the bar icon when `barIcon`.
inline void readyForLaunch(const std::filesystem::path& home, bool barIcon) {
    if (barIcon) {
        std::filesystem::create_directories(home / "Library/Preferences");
        std::ofstream(home / "Library/Preferences/com.marlet.json") << R"({"presenceStyle": "barIcon"})";
    }
    marlet::testing::finishFirstRunOfInstalledApp(home);
}

} // namespace marlet::bench
