#pragma once

#include "feedback/FeedbackDiagnosticReport.hpp"
#include "feedback/FeedbackLogSanitizer.hpp"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The diagnostic report's build: gathered on the main thread, built on one user-initiated work item,
// and handed back on the main queue. It always gives a text of at most `maxBytes` bytes, and keeps
// nothing between calls.
namespace marlet::FeedbackDiagnosticReport {

using Completion = std::function<void(std::string report)>;

// From any thread; the completion runs on the main thread.
void make(Completion completion);
// The background part: reads the log, builds the sanitizer's context and renders.
void build(const std::vector<Section>& sections, bool logUserText, std::set<std::string> keptQuotes,
           const std::filesystem::path& meetingsRoot, const Completion& completion);
std::string render(const std::vector<Section>& sections, const LogTail& logTail,
                   FeedbackLogSanitizer& sanitizer);

} // namespace marlet::FeedbackDiagnosticReport
