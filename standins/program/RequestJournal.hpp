#pragma once

#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace marlet::standins {

// The file of what a stand-in received: one JSON object a line, each written whole before the
// request it tells of is answered.
class RequestJournal {
public:
    // No file: nothing is kept.
    explicit RequestJournal(std::optional<std::string> path) : path_(std::move(path)) {}

    void record(const nlohmann::json& line);

private:
    std::optional<std::string> path_;
    std::mutex mutex_;
};

} // namespace marlet::standins
