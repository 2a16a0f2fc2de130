#include "platform/vision/TextRecognizer.hpp"

#include <algorithm>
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

} // namespace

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
    std::lock_guard lock(mutex_);
    if (auto started = startLocked(); !started) {
        return std::unexpected(started.error());
    }
    if (image.width <= 0 || image.height <= 0 || !image.gray) {
        return std::unexpected(TextRecognizerError{"the image to recognise is empty"});
    }
    {
        // The engine's parallel loops spin for idle cores; on a loaded machine, where other processes
        // recognise at the same time, that makes each recognition many times slower than alone. Its
        // loops name their own thread counts, which a thread count set here does not bound: no
        // active level keeps every loop on the calling thread.
        omp_set_max_active_levels(0);
        TessBaseAPI* engine = api(engine_);
        TessBaseAPISetImage(engine, image.gray, image.width, image.height, 1, image.bytesPerRow);
        TessBaseAPISetSourceResolution(engine, 144);
        if (TessBaseAPIRecognize(engine, nullptr) != 0) {
            TessBaseAPIClear(engine);
            return std::unexpected(TextRecognizerError{"Tesseract could not recognise the image"});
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
}

} // namespace marlet::platform
