#include "standins/program/RequestJournal.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace marlet::standins {

void RequestJournal::record(const nlohmann::json& line) {
    if (!path_) {
        return;
    }
    // Bytes that are not UTF-8 are shown replaced rather than lost with the line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    std::ofstream(*path_, std::ios::binary | std::ios::app) << text;
}

} // namespace marlet::standins
