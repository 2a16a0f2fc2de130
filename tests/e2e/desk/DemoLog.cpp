/*
 * Reads a run program's arguments and copies the app's log file to a chosen place. The path that
 * parsing yields goes to keepAndName, which copies first and prints the naming line only after the
 * copy succeeded.
 */
#include "tests/e2e/desk/DemoLog.hpp"

#include "common/Log.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace marlet::testing::DemoLog {

std::optional<Arguments> Arguments::parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--log" && i + 1 < argc && !arguments.log) {
            // Stepping `i` here consumes the file name, so the loop does not test it as an
            // argument of its own.
            arguments.log = argv[++i];
        } else if (!tools::ProgramUsage::isOption(argument) && !arguments.operand) {
            arguments.operand = argument;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

bool keep(const std::filesystem::path& kept, bool append) {
    std::error_code error;
    if (kept.has_parent_path()) {
        std::filesystem::create_directories(kept.parent_path(), error);
    }
    std::ifstream in(Log::filePath(), std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream out(kept, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    // Reading through istreambuf_iterator leaves the stream's state alone, so `!in` means the log
    // did not open. A folder that could not be made shows up here too, as a failed write.
    if (!in || !(out << whole)) {
        std::cerr << "cannot keep the app's log in " << kept.string() << "\n";
        return false;
    }
    return true;
}

void nameWhole(std::ostream& out, const std::filesystem::path& kept) {
    out << "--- the whole log: " << kept.string() << "\n";
}

bool keepAndName(const std::optional<std::filesystem::path>& log, std::ostream& out) {
    if (!log) {
        return true;
    }
    if (!keep(*log)) {
        return false;
    }
    nameWhole(out, *log);
    return true;
}

} // namespace marlet::testing::DemoLog
