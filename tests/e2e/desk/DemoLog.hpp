#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace marlet::testing::DemoLog {

// The arguments a run command's program takes: `--log FILE` and at most one more argument that is
// no option (a phrase, a folder); none when they are anything else.
struct Arguments {
    std::optional<std::filesystem::path> log;
    std::optional<std::string> operand;

    static std::optional<Arguments> parse(int argc, char** argv);
};

// Copies the running app's whole log to `kept`, its folder made when missing; with `append` it goes
// after what `kept` already holds, as a second launch's log follows the first. False, with the
// reason on standard error, when it could not.
bool keep(const std::filesystem::path& kept, bool append = false);
// The line a run command's program ends with, naming the whole log for what it did not print.
void nameWhole(std::ostream& out, const std::filesystem::path& kept);
// Keeps the whole log where `log` says and names it on `out`; true when asked for nothing.
bool keepAndName(const std::optional<std::filesystem::path>& log, std::ostream& out);

} // namespace marlet::testing::DemoLog
