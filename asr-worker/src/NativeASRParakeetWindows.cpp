/*
 * Turns a growing run of samples into text, one window at a time. Samples wait in audio_, whose
 * first element sits at stream position start_, while cursor_ marks how far text has been emitted.
 * Each append plans and runs windows until the geometry offers none, and runFinal covers what is
 * left. A run cuts its window from the front of audio_, passes it through the bridge, updates the
 * text and then drops audio older than the left context.
 */
#include "NativeASRParakeetWindows.hpp"

#include "NativeASRWorkerFailure.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace marlet {

namespace G = NativeASRParakeetGeometry;

namespace {

// The cast is needed because bytes above 127 may be negative as plain char, which isspace does not
// accept.
bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// True when the text, after its leading whitespace, has no whitespace at all: its first word may
// have been cut by the end of a short window.
bool mayCutFirstWord(const std::string& text) {
    const auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    return std::find_if(begin, text.end(), isBlank) == text.end();
}

std::int64_t wordCount(const std::string& text) {
    std::int64_t words = 0;
    bool inWord = false;
    for (char c : text) {
        // Counts each step from blank to non-blank, so "  a bc" gives 2.
        words += !inWord && !isBlank(c);
        inWord = !isBlank(c);
    }
    return words;
}

} // namespace

NativeASRParakeetWindows::NativeASRParakeetWindows(NativeASRParakeetBridge bridge, Rules rules)
    : bridge_(std::move(bridge)), rules_(rules) {}

void NativeASRParakeetWindows::append(std::span<const float> samples) {
    audio_.insert(audio_.end(), samples.begin(), samples.end());
    while (const auto step = plan()) {
        run(*step);
    }
}

void NativeASRParakeetWindows::runFinal() {
    run(G::finalStep(cursor_, available()));
}

std::optional<std::string> NativeASRParakeetWindows::takePendingText() {
    return std::exchange(pendingText_, std::nullopt);
}

void NativeASRParakeetWindows::release() {
    audio_.clear();
    audio_.shrink_to_fit();
    bridge_.release();
}

std::optional<NativeASRParakeetGeometry::Step> NativeASRParakeetWindows::plan() {
    if (cursor_ != 0) {
        return G::nextStep(cursor_, available());
    }
    // Until the cursor leaves 0 the first window may be tried repeatedly; tried_ hands the real
    // end of the last try back to the geometry.
    auto step = G::firstStep(available(), tried_);
    if (!step) {
        step = G::nextStep(0, available());
    }
    if (step) {
        tried_ = step->realEnd;
    }
    return step;
}

void NativeASRParakeetWindows::run(const Step& step) {
    // The window must begin exactly at start_, because the copy below takes its samples from the
    // front of audio_.
    if (step.windowStart != start_ || step.realEnd < step.windowStart || step.modelEnd < step.realEnd ||
        (rules_.checksEmitStart && step.emitStart != cursor_)) {
        throw NativeASRWorkerFailure(rules_.invalidWindow);
    }
    const auto real = static_cast<size_t>(step.realEnd - step.windowStart);
    if (audio_.size() < real) {
        throw NativeASRWorkerFailure(rules_.audioIncomplete);
    }
    std::vector<float> window(audio_.begin(), audio_.begin() + static_cast<std::ptrdiff_t>(real));
    // Positions from realEnd to modelEnd have no audio and become zeros: a window from 0 with
    // realEnd 100 and modelEnd 160 holds 100 samples and 60 zeros.
    window.resize(static_cast<size_t>(step.modelEnd - step.windowStart), 0.0f);
    const auto stepText = bridge_.step(window, step.windowStart, step.emitStart, step.emitEnd, step.final);
    if (!stepText) {
        throw NativeASRWorkerFailure(rules_.stepFailed);
    }
    // A short first window that gave one word or nothing is discarded: "hel" is tried again,
    // "hello wor" is kept. The cursor stays at 0 and the audio stays whole for the retry.
    if (!step.final && step.emitStart == 0 && step.emitEnd < G::emitLength && mayCutFirstWord(*stepText)) {
        if (!bridge_.reset()) {
            throw NativeASRWorkerFailure(rules_.resetFailed);
        }
        if (rules_.stepAddsText) {
            text_.clear();
        }
        return; // the next plan grows the first window
    }
    std::string newText = rules_.stepAddsText ? text_ + *stepText : *stepText;
    // Text from the final window is not offered as pending; it is read through text().
    if (!step.final && !newText.empty() && newText != text_) {
        pendingText_ = newText;
    }
    text_ = std::move(newText);
    cursor_ = step.emitEnd;
    if (rules_.keepsSteps) {
        steps_.push_back({step.emitEnd, wordCount(text_)});
    }
    const std::int64_t newStart = std::max<std::int64_t>(0, cursor_ - G::leftContext);
    if (newStart - start_ >= 1) {
        // Erasing and moving start_ belong together, since available() adds start_ to the buffer
        // size. With a left context of 300, cursor 1000 and start_ 500, 200 samples go and start_
        // becomes 700.
        audio_.erase(audio_.begin(), audio_.begin() + static_cast<std::ptrdiff_t>(newStart - start_));
    }
    start_ = newStart;
}

} // namespace marlet
