#include "tools/layout-models/OutputFile.hpp"

#include "platform/foundation/Files.hpp"
#include "tools/layout-models/Formatted.hpp"

#include <iostream>
#include <stdexcept>

namespace marlet::tools {

void writeOutput(const std::filesystem::path& file, std::string_view text) {
    if (auto written = platform::Files::writeAtomically(file, text, 0644); !written) {
        throw std::runtime_error(written.error().message());
    }
    std::cout << formatted("%-14s %10zu bytes\n", file.filename().string().c_str(), text.size());
}

} // namespace marlet::tools
