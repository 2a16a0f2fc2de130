#pragma once

#include "platform/vision/ScriptLookAlikes.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

// One recognised line: its box in the image's normalised coordinates with the origin at the lower
// left (as Vision gives them), its best string and that string's confidence from 0 to 1.
struct RecognizedLine {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::string text;
    double confidence = 0;
};

struct TextRecognizerError {
    std::string description;
    bool pastDeadline = false; // the recognition stopped at the deadline it was given
};

// Text recognition on the Mac's stand-in: Tesseract over its C interface, in Russian and English,
// each word's look-alike letters in one script (ScriptLookAlikes), by the languages' words the caller
// gives it. The engine starts once, on first
// use, and recognitions run one after the other under its lock, each on its caller's thread.
class TextRecognizer {
public:
    static constexpr const char* languages = "rus+eng";

    // 8-bit grey pixels, rows top first.
    struct Image {
        int width = 0;
        int height = 0;
        const std::uint8_t* gray = nullptr;
        int bytesPerRow = 0;
    };

    // How much one recognition may take. Its time grows with the pixels and with what they hold (a
    // noisy picture of many megapixels took minutes), and recognitions wait for each other.
    struct Limits {
        // Uptime of the active clock past which the recognition stops and fails; none: no deadline.
        std::optional<double> deadline;
        // A larger image is read scaled down, in proportion, to at most this many pixels.
        std::size_t pixelBudget = defaultPixelBudget;
    };
    static constexpr std::size_t defaultPixelBudget = 4'000'000;

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    // The size an image of `width` × `height` is read at.
    static Size budgetSize(int width, int height, std::size_t pixelBudget);

    // `dataPath` is the folder of the language data; empty: the engine's own. The engine starts on
    // first use, or at once with `startNow`.
    explicit TextRecognizer(std::string dataPath = {}, bool startNow = false);
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    static TextRecognizer& shared();

    // Starts the engine if it has not started; an error names what is missing.
    std::expected<void, TextRecognizerError> start();
    // The lines' boxes are in the image's normalised coordinates, whatever size it was read at. The
    // look-alikes are settled after the engine is let go, by `words`; without it a word wholly in
    // one script stays as it was read.
    std::expected<std::vector<RecognizedLine>, TextRecognizerError>
    recognize(const Image& image, const Limits& limits, const ScriptLookAlikes::WordTest& words = {});
    // Without a deadline, within the default budget.
    std::expected<std::vector<RecognizedLine>, TextRecognizerError> recognize(const Image& image);

private:
    std::expected<void, TextRecognizerError> startLocked();
    std::expected<std::vector<RecognizedLine>, TextRecognizerError> read(const Image& image,
                                                                         const Limits& limits);
    std::expected<std::vector<RecognizedLine>, TextRecognizerError>
    readLocked(const Image& image, std::optional<double> deadline);

    const std::string dataPath_;
    std::mutex mutex_;
    // Guarded by mutex_.
    void* engine_ = nullptr;
    bool started_ = false;
    std::string startError_;
};

} // namespace marlet::platform
