#pragma once

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// Sends a text to the correction server over loopback HTTP ("POST /correct", the text as the body
// byte for byte) and hands the corrected text back on the main queue. Only an answer with status
// 200 and a UTF-8 body counts; anything else is no answer. A compose stage's own corrector answers
// in place of the server.
namespace PolishCorrectorClient {

using Completion = std::function<void(std::optional<std::string> corrected)>;

inline constexpr double requestTimeout = 12;
inline constexpr double slowAnswerMs = 120;

// Waits for the server first unless it has already answered (the wait runs off the main thread).
// Main thread.
void askCorrector(const std::string& text, Completion completion);
// The request itself; any thread. The completion runs on the main queue.
void requestCorrection(const std::string& text, Completion completion);

} // namespace PolishCorrectorClient
} // namespace marlet
