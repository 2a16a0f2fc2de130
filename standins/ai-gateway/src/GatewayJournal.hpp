#pragma once

#include "standins/ai-gateway/src/OperationRequest.hpp"

#include <mutex>
#include <optional>
#include <string>

namespace marlet::standins::gateway {

// The file of what the stand-in received: one JSON line a request, written whole before the request
// is answered, {"method": ..., "path": ..., "headers": {name: value}, "body": ...}.
class GatewayJournal {
public:
    // No file: nothing is kept.
    explicit GatewayJournal(std::optional<std::string> path) : path_(std::move(path)) {}

    void record(const std::string& method, const std::string& path, const OperationRequest::Headers& headers,
                const std::string& body);

private:
    std::optional<std::string> path_;
    std::mutex mutex_;
};

} // namespace marlet::standins::gateway
