#include "platform/foundation/ProcessTable.hpp"

#include "platform/foundation/Files.hpp"

#include <charconv>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace marlet::platform::ProcessTable {
namespace {

namespace fs = std::filesystem;

template <class T> bool readInteger(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The next blank-separated field of `line` from `at`; empty at the end.
std::string_view nextField(std::string_view line, std::size_t& at) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) {
        at = line.size();
        return {};
    }
    std::size_t end = line.find_first_of(" \t", at);
    end = end == std::string_view::npos ? line.size() : end;
    std::string_view field = line.substr(at, end - at);
    at = end;
    return field;
}

std::optional<uid_t> realUser(pid_t pid) {
    auto status = Files::read("/proc/" + std::to_string(pid) + "/status");
    if (!status) {
        return std::nullopt;
    }
    std::istringstream lines(*status);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Uid:")) {
            uid_t uid = 0;
            std::size_t at = 4;
            return readInteger(nextField(line, at), uid) ? std::optional(uid) : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<ProcessRow> parse(std::string_view table) {
    std::vector<ProcessRow> rows;
    while (!table.empty()) {
        std::size_t lineEnd = table.find('\n');
        std::string_view line = table.substr(0, lineEnd);
        table.remove_prefix(lineEnd == std::string_view::npos ? table.size() : lineEnd + 1);
        std::size_t at = 0;
        ProcessRow row;
        bool numbers = readInteger(nextField(line, at), row.pid) &&
                       readInteger(nextField(line, at), row.ppid) &&
                       readInteger(nextField(line, at), row.rssKB);
        std::size_t rest = line.find_first_not_of(" \t", at);
        if (!numbers || rest == std::string_view::npos) {
            continue;
        }
        row.command = std::string(line.substr(rest));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool isOwnProcess(pid_t pid, const fs::path& executable) {
    if (pid <= 0 || realUser(pid) != ::getuid()) {
        return false;
    }
    std::error_code error;
    fs::path running = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error) {
        return false;
    }
    fs::path expected = fs::canonical(executable, error);
    return !error && running == expected;
}

} // namespace marlet::platform::ProcessTable
