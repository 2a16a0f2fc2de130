/*
 * Tests the streaming decoder at two levels. The first tests replace the library with a bridge
 * that records windows and returns scripted texts, so they check sample arithmetic alone: when a
 * window runs, how far it spans and which part it emits. The later ones load a back end from a
 * library and a model, feed it captures made from known text, and compare streaming, draft and
 * stretch decodes with that text. They also fix the failure reasons for misuse and for failed
 * loading.
 */
#include "NativeASRParakeetStream.hpp"

#include "NativeASRParakeetBackend.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "WorkerTestSupport.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using Step = NativeASRParakeetGeometry::Step;

namespace {

// A library stream that records the windows it is given and answers scripted texts.
struct RecordingBridge {
    struct Window {
        Step step;
        size_t samples;
        bool operator==(const Window&) const = default;
    };
    std::vector<Window> windows;
    std::vector<std::string> answers; // one per step, in order; the last repeats
    int resets = 0;

    // The lambdas hold `this`, so the recorder must outlive the stream and stay where it is; the
    // tests declare it first.
    NativeASRParakeetBridge bridge() {
        return {[this](std::span<const float> window, std::int64_t start, std::int64_t emitStart,
                       std::int64_t emitEnd, bool final) -> std::optional<std::string> {
                    // The second field stays 0 in recorded and expected steps alike, so comparing
                    // them ignores it. The model end is derived from the window's length.
                    windows.push_back({{start, 0, start + static_cast<std::int64_t>(window.size()), emitStart,
                                        emitEnd, final},
                                       window.size()});
                    // The window was just added, so the first call takes answers[0]. With two
                    // answers, the third call takes answers[1] again. The list must not be empty.
                    return answers[std::min(windows.size(), answers.size()) - 1];
                },
                [this] {
                    ++resets;
                    return true;
                },
                [] {}};
    }
};

std::string failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const NativeASRWorkerFailure& failure) {
        return failure.reason();
    }
    return "";
}

void push(NativeASRStream& stream, std::int64_t samples) {
    stream.push(std::vector<float>(static_cast<size_t>(samples)));
}

} // namespace

TEST(NativeASRParakeetStreamTest, WindowPlansOfTheGrowingFirstWindowAndTheRegularOnes) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> pushes;
        std::vector<std::string> answers;
        bool finish;
        // Windows as (window start, model end, emit start, emit end, final); realEnd is not seen.
        std::vector<Step> windows;
        int resets;
    };
    // A first window of k frames ends at k * 1280 + 32000, so one frame gives 33280. It runs at
    // 27648 samples, which means that 5632 samples of the window are filled in. Growing by two
    // frames moves both numbers by 2560, to 35840 and 30208. An answer without a complete first
    // word causes a reset and this larger retry, which emits from 0 again. The final window is not
    // filled in: it ends at the 40000 samples pushed.
    const Case cases[] = {
        {"27647 samples plan nothing", {27647}, {"a b"}, false, {}, 0},
        {"27648 samples run the first window of one frame",
         {27647, 1},
         {"a b"},
         false,
         {{0, 0, 33280, 0, 1280, false}},
         0},
        {"a single cut word is tried again 2560 samples later",
         {27648, 2559, 1},
         {"hello", "hello w"},
         false,
         {{0, 0, 33280, 0, 1280, false}, {0, 0, 35840, 0, 3840, false}},
         1},
        {"an empty first window is tried again",
         {30208},
         {"", "a b"},
         false,
         {{0, 0, 33280, 0, 1280, false}, {0, 0, 35840, 0, 3840, false}},
         1},
        {"finish after the first window decodes the rest at once",
         {40000},
         {"a b"},
         true,
         {{0, 0, 33280, 0, 1280, false}, {0, 0, 40000, 1280, 40000, true}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBridge recording;
        recording.answers = c.answers;
        NativeASRParakeetStream stream(recording.bridge());
        for (auto samples : c.pushes) {
            push(stream, samples);
        }
        if (c.finish) {
            stream.finish();
        }
        ASSERT_EQ(recording.windows.size(), c.windows.size());
        for (size_t i = 0; i < c.windows.size(); ++i) {
            EXPECT_EQ(recording.windows[i].step, c.windows[i]) << "window " << i;
        }
        EXPECT_EQ(recording.resets, c.resets);
    }
}

TEST(NativeASRParakeetStreamTest, FirstWindowGrowsIntoARegularOneAndTheNextNeedsMoreThan90048Samples) {
    RecordingBridge recording;
    recording.answers = {"x"}; // never a whole first word
    NativeASRParakeetStream stream(recording.bridge());
    // The window of 23 frames needs 27648 + 22 * 1280 = 55808 samples. The regular window, which
    // ends at 64000 and emits 32000, has run as well by 58049.
    push(stream, 58049);
    // Twelve first windows of 1 to 23 frames, all tried again, then the regular window at 0.
    ASSERT_EQ(recording.windows.size(), 13u);
    EXPECT_EQ(recording.resets, 12);
    EXPECT_EQ(recording.windows[11].step, (Step{0, 0, 23 * 1280 + 32000, 0, 23 * 1280, false}));
    EXPECT_EQ(recording.windows[12].step, (Step{0, 0, 64000, 0, 32000, false}));
    // 58049 + 31999 = 90048 is one sample short. The next sample brings a window that emits 32000
    // to 64000 but still starts at 0.
    push(stream, 31999);
    EXPECT_EQ(recording.windows.size(), 13u);
    push(stream, 1);
    ASSERT_EQ(recording.windows.size(), 14u);
    EXPECT_EQ(recording.windows[13].step, (Step{0, 0, 96000, 32000, 64000, false}));
}

TEST(NativeASRParakeetStreamTest, RegularWindowsKeepTenSecondsOfContext) {
    RecordingBridge recording;
    recording.answers = {"a b"};
    NativeASRParakeetStream stream(recording.bridge());
    push(stream, 16000 * 30);
    // 10 s of context, 2 s to emit and 2 s after it make 160000 + 32000 + 32000 = 224000 samples.
    const auto& last = recording.windows.back().step;
    EXPECT_EQ(last.emitStart - last.windowStart, 160000);
    EXPECT_EQ(last.modelEnd - last.emitEnd, 32000);
    EXPECT_EQ(recording.windows.back().samples, 224000u);
    // Each emit range starts where the previous ended.
    for (size_t i = 1; i < recording.windows.size(); ++i) {
        // This holds because "a b" is taken at the first attempt; a retried first window would
        // emit from 0 again.
        EXPECT_EQ(recording.windows[i].step.emitStart, recording.windows[i - 1].step.emitEnd);
    }
}

class ParakeetBackendTest : public ::testing::Test {
protected:
    std::shared_ptr<NativeASRParakeetBackend> backend =
        NativeASRParakeetBackend::load(parakeetLibraryPath(), parakeetModelPath());
};

TEST_F(ParakeetBackendTest, StreamingDraftAndStretchDecodesAgreeWithTheText) {
    // Long enough for regular windows, with words running across every window edge.
    const std::string text =
        "The quick brown fox jumps over the lazy dog, 0123456789.\n"
        "Съешь же ещё этих мягких французских булок, да выпей чаю!\n"
        "Pack my box with five dozen liquor jugs? Yes - it's \"fine\": (ok);\n"
        "Sphinx of black quartz, judge my vow. В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!";
    const auto capture = ToneCapture::of(text);
    const auto samples = NativeASRCommand::samples(capture.pcm);
    ASSERT_GT(samples.size(), 160000u * 2);

    // The sizes lie below one frame of 1280 samples, between a frame and the 32000-sample step,
    // and above that step, so a push may complete no window or several.
    for (size_t chunk : {size_t{333}, size_t{8000}, size_t{50000}}) {
        SCOPED_TRACE(chunk);
        auto streaming = backend->makeStream("auto");
        auto draft = backend->makeDraftStream();
        std::string lastPartial;
        std::string lastDraft;
        for (size_t at = 0; at < samples.size(); at += chunk) {
            const auto piece = std::span(samples).subspan(at, std::min(chunk, samples.size() - at));
            // Each partial has to be a prefix of the full text, so a word cut at a window edge
            // must not be reported wrongly.
            if (auto result = streaming->push(piece)) {
                EXPECT_FALSE(result->final);
                EXPECT_TRUE(capture.text.starts_with(result->text)) << result->text;
                lastPartial = result->text;
            }
            if (auto result = draft->push(piece)) {
                lastDraft = result->text;
            }
        }
        EXPECT_TRUE(capture.text.starts_with(lastDraft)) << lastDraft;
        EXPECT_EQ(lastDraft, lastPartial);
        const auto final = streaming->finish();
        ASSERT_TRUE(final);
        EXPECT_TRUE(final->final);
        EXPECT_EQ(final->text, capture.text);
        ASSERT_TRUE(final->steps);
        // The last step's first number is the total sample count, which shows that the final
        // decode reached the end of the audio.
        EXPECT_EQ(final->steps->back()[0], static_cast<std::int64_t>(samples.size()));
        // The back end allows one open streaming stream, so this one is closed before the next
        // round makes another.
        streaming->close();
    }
    const auto stretch = backend->decodeStretch(samples);
    EXPECT_EQ(stretch.text, capture.text);
    EXPECT_EQ(stretch.words.size(),
              static_cast<size_t>(std::count(capture.text.begin(), capture.text.end(), ' ') + 1));
    // Positions are in samples: the first word runs from frame 2 to frame 5, that is from 2560 to
    // 6400.
    EXPECT_EQ(stretch.words[0], (NativeASRStretchWord{"The", 2 * 1280, 5 * 1280}));
}

TEST_F(ParakeetBackendTest, OneStreamingStreamAtATime) {
    auto first = backend->makeStream("en");
    // The second request is refused while the first stream is open. Closing frees the place, and
    // closing twice does no harm.
    EXPECT_EQ(failureOf([&] { backend->makeStream("en"); }), "parakeet-stream-busy");
    first->close();
    first->close();
    auto second = backend->makeStream("en");
    const auto capture = ToneCapture::of("again");
    second->push(NativeASRCommand::samples(capture.pcm));
    EXPECT_EQ(second->finish()->text, "again");
    // After a finish the stream takes neither another finish nor more samples, each refused with
    // its own reason.
    EXPECT_EQ(failureOf([&] { second->finish(); }), "parakeet-invalid-finish");
    EXPECT_EQ(failureOf([&] { push(*second, 10); }), "parakeet-invalid-stream");
}

TEST_F(ParakeetBackendTest, StretchDecodesAreIndependentAndBounded) {
    const auto one = NativeASRCommand::samples(ToneCapture::of("first stretch").pcm);
    const auto two = NativeASRCommand::samples(ToneCapture::of("second").pcm);
    EXPECT_EQ(backend->decodeStretch(one).text, "first stretch");
    const auto second = backend->decodeStretch(two);
    EXPECT_EQ(second.text, "second");
    EXPECT_EQ(second.words.size(), 1u);
    // Both ends of the range share one reason: no samples, and one more than the 6400000 that make
    // 400 s at 16000.
    EXPECT_EQ(failureOf([&] { backend->decodeStretch({}); }), "stretch-length-unsupported");
    EXPECT_EQ(failureOf([&] { backend->decodeStretch(std::vector<float>(6400001)); }),
              "stretch-length-unsupported");
}

TEST(ParakeetBackendLoadTest, LoadingFailuresAndALibraryWithoutStreamFunctions) {
    TempFolder folder;
    writeFile(folder.file("not-a-library.so"), "text");
    EXPECT_EQ(failureOf([&] {
                  NativeASRParakeetBackend::load(folder.file("not-a-library.so"), parakeetModelPath());
              }),
              "native-runtime-load-failed");
    EXPECT_EQ(failureOf([&] { NativeASRParakeetBackend::load(speechLibraryPath(), parakeetModelPath()); }),
              "native-runtime-symbol-missing");
    for (const auto& model :
         {nemotronModelPath(), folder.file("missing.gguf"), folder.file("not-a-library.so")}) {
        EXPECT_EQ(failureOf([&] { NativeASRParakeetBackend::load(parakeetLibraryPath(), model); }),
                  "parakeet-create-failed")
            << model;
    }

    // The functions for drafts and stretches are optional: without them loading, warming up and
    // streaming work, and the failure comes only when one of the two is asked for.
    auto partial = NativeASRParakeetBackend::load(partialTdtLibraryPath(), parakeetModelPath());
    partial->warmUp();
    auto stream = partial->makeStream("auto");
    stream->push(NativeASRCommand::samples(ToneCapture::of("still streams").pcm));
    EXPECT_EQ(stream->finish()->text, "still streams");
    EXPECT_EQ(failureOf([&] { partial->makeDraftStream(); }), "draft-unsupported");
    EXPECT_EQ(failureOf([&] { partial->decodeStretch(std::vector<float>(100)); }),
              "stretch-decode-unsupported");
}
