/*
 * Scans the arguments from left to right, so a repeated option keeps its last value, and an option
 * at the very end without a value is skipped.
 */
#include "fixup-daemon/src/CommandLine.hpp"

#include <cstdlib>
#include <string_view>

namespace marlet {

CommandLine CommandLine::scan(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--port" && i + 1 < argc) {
            line.port = std::atoi(argv[++i]);
        } else if (argument == "--model-dir" && i + 1 < argc) {
            line.modelDir = argv[++i];
        }
    }
    return line;
}

} // namespace marlet
