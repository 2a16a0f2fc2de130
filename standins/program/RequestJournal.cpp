#include "standins/program/RequestJournal.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <nlohmann/json.hpp>

namespace marlet::standins {

void RequestJournal::record(const nlohmann::json& line) {
    if (!path_) {
        return;
    }
    // Bytes that are not UTF-8 are shown replaced rather than lost with the line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    (void)platform::OwnFile::append(*path_, text);
}

} // namespace marlet::standins
