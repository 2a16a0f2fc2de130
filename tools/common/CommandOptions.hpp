#pragma once

// The command lines of the fixture tools: `tool command --name value ...`.

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace marlet::tools {

// The `--name value` pairs after the command; nothing when a name lacks its dashes or its value.
inline std::optional<std::map<std::string, std::string>> commandOptions(int argc, char** argv) {
    std::map<std::string, std::string> out;
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        if (!name.starts_with("--") || i + 1 >= argc) {
            return std::nullopt;
        }
        out[name.substr(2)] = argv[i + 1];
    }
    return out;
}

// Says why the tool failed, under its name, and gives the exit status of a failed run.
inline int failRun(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}

} // namespace marlet::tools
