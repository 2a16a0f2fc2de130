#pragma once

// How every program of ours answers for its command line: asked with --help or -h, its usage goes
// to standard output and it exits 0; given a command line it cannot take, the usage goes to
// standard error and it exits 2.

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tools {

class ProgramUsage {
public:
    static constexpr int refusedStatus = 2;

    explicit ProgramUsage(const char* text) : text_(text) {}

    // 0 once the usage is printed, when an argument asks for it.
    std::optional<int> askedFor(int argc, char** argv) const {
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            if (argument == "--help" || argument == "-h") {
                std::fputs(text_, stdout);
                return 0;
            }
        }
        return std::nullopt;
    }

    // The usage on standard error; the exit status of a refused command line.
    int refuse() const {
        std::fputs(text_, stderr);
        return refusedStatus;
    }

    // An argument that names an option rather than a file, a folder or a text: a program refuses
    // one it does not take instead of writing into a folder named "--list".
    static bool isOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

    // Whether every name of `options` is one of `known`.
    static bool onlyKnown(const std::map<std::string, std::string>& options,
                          const std::vector<std::string_view>& known) {
        for (const auto& [name, value] : options) {
            bool found = false;
            for (std::string_view k : known) {
                found = found || name == k;
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }

private:
    const char* text_;
};

} // namespace marlet::tools
