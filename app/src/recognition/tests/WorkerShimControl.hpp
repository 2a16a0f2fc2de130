#pragma once

// The commands a test gives worker-shim (app/src/recognition/tests/fixtures/WorkerShim.cpp).

#include "tests/support/RunMainUntil.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>

namespace marlet::testing {

// Whether the process `pid` has ended, reaped or not (killed, it stays a zombie until its parent
// reaps it).
inline bool processEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (::kill(pid, 0) != 0 || !std::getline(stat, line)) {
        return true;
    }
    const auto name = line.rfind(')');
    return name == std::string::npos || line.compare(name, 3, ") Z") == 0;
}

// Gives every shim launched from now on `command`, and the one running too, once it obeys it: the
// running launch reads the control file in its own time, so a hold given while its worker decodes
// is awaited here, or the worker's answer could pass it by. A launch that has ended obeys nothing.
inline bool commandWorkerShim(const std::filesystem::path& folder, const std::string& command) {
    std::ofstream(folder / "control", std::ios::app) << command << '\n';
    std::size_t given = 0;
    {
        std::ifstream control(folder / "control");
        for (std::string line; std::getline(control, line);) {
            ++given;
        }
    }
    const auto lastLine = [&](const std::string& name) {
        std::ifstream in(folder / name);
        std::string last;
        for (std::string line; std::getline(in, line);) {
            last = line;
        }
        return last;
    };
    const std::string running = lastLine("launches");
    if (running.empty()) {
        return true;
    }
    return runMainUntil([&] {
        if (processEnded(static_cast<pid_t>(std::stol(running)))) {
            return true;
        }
        std::ifstream obeyed(folder / "obeyed");
        for (std::string line; std::getline(obeyed, line);) {
            if (line == running + " " + std::to_string(given)) {
                return true;
            }
        }
        return false;
    });
}

} // namespace marlet::testing
