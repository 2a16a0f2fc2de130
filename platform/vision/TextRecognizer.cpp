#include "platform/vision/TextRecognizer.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/vision/ScriptLookAlikes.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <omp.h>
#include <tesseract/capi.h>

namespace marlet::platform {
namespace {

// The C interface names its levels in the engine's namespace when compiled as C++.
constexpr auto textLine = tesseract::RIL_TEXTLINE;

TessBaseAPI* api(void* engine) {
    return static_cast<TessBaseAPI*>(engine);
}

std::string lineText(TessResultIterator* it) {
    char* text = TessResultIteratorGetUTF8Text(it, textLine);
    std::string out = text ? text : "";
    TessDeleteText(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

// Asked by the engine after each word it reads: true stops it.
struct Deadline {
    double at;
    bool passed = false;
};

bool pastDeadline(void* self, int) {
    auto* deadline = static_cast<Deadline*>(self);
    deadline->passed = deadline->passed || Clock::active().uptime() >= deadline->at;
    return deadline->passed;
}

// Each pixel of the smaller image the mean of the source pixels it covers.
std::vector<std::uint8_t> scaledDown(const TextRecognizer::Image& image, TextRecognizer::Size size) {
    std::vector<std::uint8_t> scaled(std::size_t(size.width) * size.height);
    const double sx = double(image.width) / size.width;
    const double sy = double(image.height) / size.height;
    for (int y = 0; y < size.height; ++y) {
        const int y0 = int(y * sy);
        const int y1 = std::max(y0 + 1, std::min(image.height, int((y + 1) * sy)));
        for (int x = 0; x < size.width; ++x) {
            const int x0 = int(x * sx);
            const int x1 = std::max(x0 + 1, std::min(image.width, int((x + 1) * sx)));
            unsigned sum = 0;
            for (int row = y0; row < y1; ++row) {
                const std::uint8_t* line = image.gray + std::size_t(row) * image.bytesPerRow;
                for (int column = x0; column < x1; ++column) {
                    sum += line[column];
                }
            }
            scaled[std::size_t(y) * size.width + x] = std::uint8_t(sum / unsigned((y1 - y0) * (x1 - x0)));
        }
    }
    return scaled;
}

// The engine reads both scripts letter by letter; what the Mac's recogniser gets from its language
// correction, one script per word, is settled here.
void settleLookAlikes(std::vector<RecognizedLine>& lines, const ScriptLookAlikes::WordTest& words) {
    std::vector<std::string> texts;
    for (const RecognizedLine& line : lines) {
        texts.push_back(line.text);
    }
    texts = ScriptLookAlikes::settled(texts, words);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].text = std::move(texts[i]);
    }
}

} // namespace

TextRecognizer::Size TextRecognizer::budgetSize(int width, int height, std::size_t pixelBudget) {
    const double pixels = double(width) * double(height);
    if (pixels <= double(pixelBudget)) {
        return {width, height};
    }
    const double scale = std::sqrt(double(pixelBudget) / pixels);
    Size size{std::max(int(width * scale), 1), std::max(int(height * scale), 1)};
    // A side kept at its one pixel leaves the other to take what the budget allows.
    if (std::size_t(size.width) * std::size_t(size.height) > pixelBudget) {
        if (size.height == 1) {
            size.width = std::max(int(pixelBudget), 1);
        } else {
            size.height = std::max(int(pixelBudget / std::size_t(size.width)), 1);
        }
    }
    return size;
}

TextRecognizer::TextRecognizer(std::string dataPath, bool startNow) : dataPath_(std::move(dataPath)) {
    if (startNow) {
        (void)startLocked();
    }
}

TextRecognizer::~TextRecognizer() {
    if (engine_) {
        TessBaseAPIEnd(api(engine_));
        TessBaseAPIDelete(api(engine_));
    }
}

TextRecognizer& TextRecognizer::shared() {
    // Started while it is being made, so that the engine's own caches, made by the start, outlive it
    // at exit.
    static TextRecognizer recognizer({}, true);
    return recognizer;
}

std::expected<void, TextRecognizerError> TextRecognizer::startLocked() {
    if (started_) {
        return startError_.empty() ? std::expected<void, TextRecognizerError>()
                                   : std::unexpected(TextRecognizerError{startError_});
    }
    started_ = true;
    TessBaseAPI* engine = TessBaseAPICreate();
    if (!engine) {
        startError_ = "the Tesseract engine could not be created";
        return std::unexpected(TextRecognizerError{startError_});
    }
    const char* path = dataPath_.empty() ? nullptr : dataPath_.c_str();
    if (TessBaseAPIInit3(engine, path, languages) != 0) {
        TessBaseAPIDelete(engine);
        const std::string folder =
            dataPath_.empty() ? std::string("its default folder") : '"' + dataPath_ + '"';
        startError_ = "Tesseract has no language data for \"";
        startError_.append(languages).append("\" in ").append(folder);
        return std::unexpected(TextRecognizerError{startError_});
    }
    engine_ = engine;
    return {};
}

std::expected<void, TextRecognizerError> TextRecognizer::start() {
    std::lock_guard lock(mutex_);
    return startLocked();
}

std::expected<std::vector<RecognizedLine>, TextRecognizerError>
TextRecognizer::recognize(const Image& image) {
    return recognize(image, Limits{});
}

std::expected<std::vector<RecognizedLine>, TextRecognizerError>
TextRecognizer::recognize(const Image& image, const Limits& limits, const ScriptLookAlikes::WordTest& words) {
    auto lines = read(image, limits);
    if (lines) {
        // Asking the dictionaries takes its time: the next recognition need not wait for it.
        settleLookAlikes(*lines, words);
    }
    return lines;
}

std::expected<std::vector<RecognizedLine>, TextRecognizerError> TextRecognizer::read(const Image& image,
                                                                                     const Limits& limits) {
    std::lock_guard lock(mutex_);
    if (auto started = startLocked(); !started) {
        return std::unexpected(started.error());
    }
    if (image.width <= 0 || image.height <= 0 || !image.gray) {
        return std::unexpected(TextRecognizerError{"the image to recognise is empty"});
    }
    const Size size = budgetSize(image.width, image.height, limits.pixelBudget);
    if (size == Size{image.width, image.height}) {
        return readLocked(image, limits.deadline);
    }
    const auto scaled = scaledDown(image, size);
    return readLocked(Image{size.width, size.height, scaled.data(), size.width}, limits.deadline);
}

std::expected<std::vector<RecognizedLine>, TextRecognizerError>
TextRecognizer::readLocked(const Image& image, std::optional<double> deadline) {
    // The engine's parallel loops spin for idle cores; on a loaded machine, where other processes
    // recognise at the same time, that makes each recognition many times slower than alone. Its
    // loops name their own thread counts, which a thread count set here does not bound: no active
    // level keeps every loop on the calling thread.
    omp_set_max_active_levels(0);
    TessBaseAPI* engine = api(engine_);
    TessBaseAPISetImage(engine, image.gray, image.width, image.height, 1, image.bytesPerRow);
    TessBaseAPISetSourceResolution(engine, 144);
    Deadline stop{deadline.value_or(0)};
    std::unique_ptr<ETEXT_DESC, decltype(&TessMonitorDelete)> monitor(
        deadline ? TessMonitorCreate() : nullptr, &TessMonitorDelete);
    if (monitor) {
        TessMonitorSetCancelFunc(monitor.get(), pastDeadline);
        TessMonitorSetCancelThis(monitor.get(), &stop);
    }
    const bool failed = TessBaseAPIRecognize(engine, monitor.get()) != 0;
    if (failed || stop.passed) {
        TessBaseAPIClear(engine);
        TextRecognizerError error;
        error.pastDeadline = stop.passed;
        error.description =
            stop.passed ? "the recognition passed its deadline" : "Tesseract could not recognise the image";
        return std::unexpected(std::move(error));
    }
    std::vector<RecognizedLine> lines;
    if (TessResultIterator* it = TessBaseAPIGetIterator(engine)) {
        TessPageIterator* page = TessResultIteratorGetPageIterator(it);
        do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!TessPageIteratorBoundingBox(page, textLine, &left, &top, &right, &bottom)) {
                continue;
            }
            RecognizedLine line;
            line.x = double(left) / image.width;
            line.y = double(image.height - bottom) / image.height;
            line.width = double(right - left) / image.width;
            line.height = double(bottom - top) / image.height;
            line.text = lineText(it);
            line.confidence = std::clamp(TessResultIteratorConfidence(it, textLine) / 100.0, 0.0, 1.0);
            lines.push_back(std::move(line));
        } while (TessResultIteratorNext(it, textLine));
        TessResultIteratorDelete(it);
    }
    TessBaseAPIClear(engine);
    return lines;
}

} // namespace marlet::platform
