#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace marlet::WindowOCR {

// Why the window could not be recognized.
struct Error {
    std::string description;
};
using Completion = std::function<void(std::expected<std::string, Error>)>;

// Captures the front window of the process and recognizes its text; the completion runs off the
// main thread.
void recognizeFrontWindow(int processID, const std::vector<std::string>& lookFor, Completion completion);

} // namespace marlet::WindowOCR
