/*
 * Looks up the processor's brand name: a scripted name, guarded by the lock, wins; otherwise the
 * table is read afresh from disk on each call and scanned line by line.
 */
#include "platform/foundation/Processor.hpp"

#include "platform/runtime/Platform.hpp"

#include <fstream>
#include <iterator>

namespace marlet::platform {

Processor& Processor::current() {
    return Platform::current().shared<Processor>();
}

std::string Processor::brandString() const {
    {
        std::lock_guard lock(lock_);
        // The block ends before the file is opened, so the lock is not held while reading.
        if (scripted_) {
            return *scripted_;
        }
    }
    // If opening fails, the table stays empty and the result is an empty string.
    std::ifstream in{std::string(cpuInfoPath)};
    std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return brandStringIn(table);
}

std::string Processor::brandStringIn(std::string_view table) {
    constexpr std::string_view field = "model name";
    while (!table.empty()) {
        auto end = table.find('\n');
        std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view{} : table.substr(end + 1);
        if (!line.starts_with(field)) {
            continue;
        }
        auto colon = line.find(':');
        // Only blanks may stand before the colon: "model name\t: X" passes, "model name 2: X" does
        // not.
        if (colon == std::string_view::npos || line.find_first_not_of(" \t", field.size()) != colon) {
            continue;
        }
        auto value = line.substr(colon + 1);
        if (value.starts_with(' ')) {
            value.remove_prefix(1);
        }
        return std::string(value);
    }
    return {};
}

void Processor::scriptBrandString(std::string name) {
    std::lock_guard lock(lock_);
    scripted_ = std::move(name);
}

} // namespace marlet::platform
