#include "tests/e2e/desk/DemoLog.hpp"

#include "common/Log.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace marlet::testing::DemoLog {

bool keep(const std::filesystem::path& kept, bool append) {
    std::error_code error;
    if (kept.has_parent_path()) {
        std::filesystem::create_directories(kept.parent_path(), error);
    }
    std::ifstream in(Log::filePath(), std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream out(kept, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!in || !(out << whole)) {
        std::cerr << "cannot keep the app's log in " << kept.string() << "\n";
        return false;
    }
    return true;
}

void nameWhole(std::ostream& out, const std::filesystem::path& kept) {
    out << "--- the whole log: " << kept.string() << "\n";
}

std::vector<std::string> firstOfEachKind(const std::vector<std::string>& lines,
                                         const std::vector<std::string_view>& kinds) {
    std::vector<bool> shown(kinds.size(), false);
    std::vector<std::string> out;
    for (const auto& line : lines) {
        for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
            if (!shown[kind] && line.starts_with(kinds[kind])) {
                shown[kind] = true;
                out.push_back(line);
            }
        }
    }
    return out;
}

} // namespace marlet::testing::DemoLog
