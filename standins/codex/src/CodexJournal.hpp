#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace marlet::standins::codex {

// What the stand-in saw, beside its script: "journal.jsonl" holds one JSON object per event, and
// "received.log" every line read from standard input, byte for byte with its line feed.
class CodexJournal {
public:
    explicit CodexJournal(std::string folder) : folder_(std::move(folder)) {}

    void record(const nlohmann::json& event) const;
    void received(std::string_view line) const;

private:
    std::string folder_;
};

} // namespace marlet::standins::codex
