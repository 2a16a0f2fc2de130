#include "standins/ai-gateway/src/GatewayJournal.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace marlet::standins::gateway {

void GatewayJournal::record(const std::string& method, const std::string& path,
                            const OperationRequest::Headers& headers, const std::string& body) {
    if (!path_) {
        return;
    }
    nlohmann::json line = {
        {"method", method}, {"path", path}, {"headers", nlohmann::json::object()}, {"body", body}};
    for (const auto& [name, value] : headers) {
        line["headers"][name] = value;
    }
    // Bytes that are not UTF-8 are shown replaced rather than lost with the line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    std::ofstream(*path_, std::ios::binary | std::ios::app) << text;
}

} // namespace marlet::standins::gateway
