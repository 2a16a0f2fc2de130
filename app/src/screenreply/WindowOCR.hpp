#pragma once

#include "platform/desktop/ScreenCapture.hpp"
#include "platform/vision/TextRecognizer.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace marlet::WindowOCR {

enum class FailureKind { captureFailed, blockedApp, noPermission, noWindow, noText };

// The refusals and failures of a window reading; the payload is the capture's reason or the name of
// the blocked application.
struct Failure {
    FailureKind kind;
    std::string payload;
    std::string errorDescription() const;
    bool operator==(const Failure&) const = default;
};

// A failure of the reading, or the listing or recognition error of the platform as it came.
struct Error {
    std::variant<Failure, platform::ScreenCaptureError, platform::TextRecognizerError> reason;
    std::string description() const;
    const Failure* failure() const { return std::get_if<Failure>(&reason); }
};

using Result = std::expected<std::string, Error>;
using Completion = std::function<void(Result)>;

inline constexpr double minimumWidth = 200;
inline constexpr double minimumHeight = 120;
inline constexpr double pixelsPerPoint = 2.0;
inline constexpr double maximumPixels = 12'000'000;
inline constexpr double minimumConfidence = 0.3;
inline constexpr double sameRowDistance = 0.01;
inline constexpr std::size_t minimumCharacters = 20;
// The longest a recognition may take: a noisy window of many megapixels took minutes, and the one
// recogniser is shared (the meeting's track, the screen reply). Past it the reading fails.
inline constexpr double recognitionTimeLimit = 8;

// Reads the largest on-screen window of the process (only windows whose title holds one of the hints,
// when hints are given), within the recogniser's pixel budget and `recognitionTimeLimit`. Password managers
// and a missing screen-recording permission are refused on the calling thread before it returns; every other
// answer comes later on the main thread.
void recognizeFrontWindow(int pid, const std::optional<std::vector<std::string>>& titleHints,
                          Completion completion);

// The steps, each on its own for its tests.
struct PixelSize {
    int width;
    int height;
    bool operator==(const PixelSize&) const = default;
};
// Twice the points, scaled down in proportion when that is more than the pixel cap.
PixelSize captureSize(double widthPoints, double heightPoints);
// The candidate of the process with the largest area (the first listed on a tie); logs the titles
// seen when hints matched none of them.
std::optional<platform::ShareableWindow>
chooseWindow(const std::vector<platform::ShareableWindow>& windows, int pid,
             const std::optional<std::vector<std::string>>& titleHints);
// The confident lines in reading order, top row first and left to right within a row, joined with
// line feeds; too little text is `noText`.
Result readingOrder(const std::vector<platform::RecognizedLine>& lines);

} // namespace marlet::WindowOCR
