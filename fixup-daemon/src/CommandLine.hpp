#pragma once

#include <string>

namespace marlet {

// The daemon's arguments: "--port N" and "--model-dir DIR"; anything else is skipped.
struct CommandLine {
    static constexpr int kDefaultPort = 8911;

    int port = kDefaultPort;
    std::string modelDir;

    static CommandLine scan(int argc, const char* const* argv);
};

} // namespace marlet
