/*
 * Runs the C interface from end to end on small generated models and tone-coded speech in which
 * each letter fills one frame, so the expected text and word positions follow from frame numbers.
 * Each test gets a freshly written model file and a handle. Many tests then add streams of their
 * own, step them over chosen frame ranges and compare the returned text. Failures are checked
 * twice: by the null or -1 returned and by the message that marlet_tdt_error gives afterwards.
 */
#include "marlet_tdt.h"
#include "tests/support/TempFolder.hpp"
#include "tone/ToneModelFile.hpp"
#include "tone/ToneSpeech.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using marlet::tone::ToneModelFile;
using marlet::tone::ToneSpeech;

namespace {

// Samples per encoder frame, so a position such as 2 * F is the start of frame 2.
constexpr int64_t F = ToneSpeech::frameLength;
const std::string timelineError = "Invalid or discontinuous encoder-frame timeline";

class MarletTdtTest : public ::testing::Test {
protected:
    void SetUp() override {
        modelPath = folder / "parakeet-q8.gguf";
        ASSERT_TRUE(ToneModelFile::parakeet().write(modelPath));
        handle = marlet_tdt_create(modelPath.c_str());
        ASSERT_NE(handle, nullptr) << marlet_tdt_error();
        // "ab cd" after one silent frame: frames 0 silent, 1 a, 2 b, 3 gap, 4 c, 5 d, 6-7 silent.
        audio = *ToneSpeech::encode("ab cd", {.leadFrames = 1});
    }
    // A test that destroys the handle itself must set it to null, which makes this call do
    // nothing.
    void TearDown() override { marlet_tdt_destroy(handle); }

    // Declared before folder, whose initializer reads its path.
    marlet::testing::TempFolder temp{"marlet-tdt"};
    std::filesystem::path folder = temp.path();
    std::string modelPath;
    marlet_tdt_handle* handle = nullptr;
    std::vector<float> audio;
};

// Makes a failed call show up as "<null>", distinct from the empty text of a step that decoded
// nothing, and avoids building a string from null.
std::string text(const char* t) {
    return t == nullptr ? "<null>" : t;
}

} // namespace

TEST_F(MarletTdtTest, ConsecutiveEmitRangesDecodeLikeOneStep) {
    marlet_tdt_stream* stream = marlet_tdt_stream_create(handle);
    ASSERT_NE(stream, nullptr);
    // Windows that start before their emit range and run on past it, as the worker cuts them.
    EXPECT_EQ(text(marlet_tdt_stream_step(stream, audio.data(), 3 * F, 0, 0, 2 * F, false)), "a");
    // The window covers frames 1 to 5 and emits 2 and 3: the letter b and the gap. The gap shows
    // up only in the next step, in front of "cd".
    EXPECT_EQ(text(marlet_tdt_stream_step(stream, audio.data() + F, 5 * F, F, 2 * F, 4 * F, false)), "b");
    // The appended text carries the word gap before it.
    EXPECT_EQ(text(marlet_tdt_stream_step(stream, audio.data() + 2 * F, audio.size() - 2 * F, 2 * F, 4 * F,
                                          static_cast<int64_t>(audio.size()), true)),
              " cd");
    EXPECT_EQ(text(marlet_tdt_stream_text(stream)), "ab cd");

    ASSERT_EQ(marlet_tdt_stream_word_count(stream), 2);
    int64_t start = -1, end = -1;
    EXPECT_EQ(text(marlet_tdt_stream_word(stream, 1, &start, &end)), "cd");
    // Word ends are exclusive: "cd" fills frames 4 and 5, so it runs from 4F to 6F.
    EXPECT_EQ(start, 4 * F);
    EXPECT_EQ(end, 6 * F);
    start = -1;
    EXPECT_EQ(text(marlet_tdt_stream_word(stream, 0, &start, nullptr)), "ab");
    EXPECT_EQ(start, F);
    // With two words, -1 and 2 are the nearest indexes outside the range on either side.
    for (int64_t bad : {int64_t{-1}, int64_t{2}}) {
        EXPECT_EQ(marlet_tdt_stream_word(stream, bad, &start, &end), nullptr);
        EXPECT_EQ(text(marlet_tdt_error()), "Word index out of range");
    }
    marlet_tdt_stream_destroy(stream);
}

TEST_F(MarletTdtTest, TimelineAndSliceChecksLeaveTheStreamAsItWas) {
    // Each case with the timeline message breaks just one condition and meets the rest, so no
    // check can hide behind another. The last case passes the timeline checks and fails on the
    // slice: when the encoder yields two frames for 2F + 100 samples, first is 2 and 2 - 2 = 0
    // frames remain.
    struct Case {
        const char* name;
        int64_t count, window, emitStart, emitEnd;
        bool final;
        const char* error; // null: accepted
    };
    // Each case runs after a first step that decoded [0, 2F).
    const Case cases[] = {
        {"gap after the last emit range", 6 * F, 0, 3 * F, 4 * F, false, timelineError.c_str()},
        {"overlap with the last emit range", 6 * F, 0, F, 4 * F, false, timelineError.c_str()},
        {"window after the emit start", 4 * F, 3 * F, 2 * F, 4 * F, false, timelineError.c_str()},
        {"window off the frame grid", 4 * F, 10, 2 * F, 4 * F, false, timelineError.c_str()},
        {"emit end past the window", 3 * F, 0, 2 * F, 4 * F, false, timelineError.c_str()},
        {"empty emit range", 6 * F, 0, 2 * F, 2 * F, false, timelineError.c_str()},
        {"non-final emit end off the grid", 6 * F, 0, 2 * F, 4 * F - 2, false, timelineError.c_str()},
        {"final emit end off the grid", 6 * F, 0, 2 * F, 4 * F - 2, true, nullptr},
        {"final window ending inside its first frame", 2 * F + 100, 0, 2 * F, 2 * F + 100, true,
         "Invalid center-frame slice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stream per case keeps the cases independent, and destroying it at the end gives
        // its place back to the model.
        marlet_tdt_stream* stream = marlet_tdt_stream_create(handle);
        ASSERT_EQ(text(marlet_tdt_stream_step(stream, audio.data(), 3 * F, 0, 0, 2 * F, false)), "a");
        // The sample pointer moves along with the window start, because the samples passed begin
        // at the window and not at the start of the stream.
        const char* result = marlet_tdt_stream_step(stream, audio.data() + c.window, c.count, c.window,
                                                    c.emitStart, c.emitEnd, c.final);
        if (c.error == nullptr) {
            EXPECT_NE(result, nullptr) << marlet_tdt_error();
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(text(marlet_tdt_error()), c.error);
            // The text shows that nothing was added. The step after it shows that the expected
            // position is still 2F and the decoder can go on.
            EXPECT_EQ(text(marlet_tdt_stream_text(stream)), "a");
            // The stream goes on from where it was.
            EXPECT_EQ(text(marlet_tdt_stream_step(stream, audio.data(), 6 * F, 0, 2 * F, 4 * F, false)), "b");
        }
        marlet_tdt_stream_destroy(stream);
    }
}

TEST_F(MarletTdtTest, FinishedStreamRefusesStepsUntilReset) {
    const auto n = static_cast<int64_t>(audio.size());
    EXPECT_EQ(text(marlet_tdt_step(handle, audio.data(), n, 0, 0, n, true)), "ab cd");
    // The first step was final, so the stream now expects no more audio, and the refusal carries
    // the same message as any other timeline error.
    EXPECT_EQ(marlet_tdt_step(handle, audio.data(), n, 0, n - F, n, true), nullptr);
    EXPECT_EQ(text(marlet_tdt_error()), timelineError);
    ASSERT_EQ(marlet_tdt_reset(handle), 0);
    // The own stream answers its whole text, also when a step added nothing.
    EXPECT_EQ(text(marlet_tdt_step(handle, audio.data(), 3 * F, 0, 0, 2 * F, false)), "a");
    EXPECT_EQ(text(marlet_tdt_step(handle, audio.data(), 4 * F, 0, 2 * F, 3 * F, false)), "ab");
    // Frame 3 is the gap between the words, so the text stays "ab".
    EXPECT_EQ(text(marlet_tdt_step(handle, audio.data(), 4 * F, 0, 3 * F, 4 * F, false)), "ab");

    marlet_tdt_stream* stream = marlet_tdt_stream_create(handle);
    // Only the silent frame 0 is emitted: the answer is empty but not null, which marks success.
    EXPECT_EQ(text(marlet_tdt_stream_step(stream, audio.data(), n, 0, 0, F, false)), "");
    EXPECT_EQ(text(marlet_tdt_stream_step(stream, audio.data(), n, 0, F, n, true)), "ab cd");
    EXPECT_EQ(marlet_tdt_stream_step(stream, audio.data(), n, 0, n, n + F, false), nullptr);
    // Reset clears the text and the words and moves the expected position back to 0, so the same
    // audio decodes again from its start.
    ASSERT_EQ(marlet_tdt_stream_reset(stream), 0);
    EXPECT_EQ(text(marlet_tdt_stream_text(stream)), "");
    EXPECT_EQ(marlet_tdt_stream_word_count(stream), 0);
    EXPECT_EQ(text(marlet_tdt_stream_step(stream, audio.data(), n, 0, 0, n, true)), "ab cd");
    marlet_tdt_stream_destroy(stream);
}

TEST_F(MarletTdtTest, SixteenStreamsPerModelCountingTheHandlesOwn) {
    std::vector<marlet_tdt_stream*> streams;
    // Fifteen streams and the handle's own make 16, so the next one is refused.
    for (int i = 0; i < 15; ++i) {
        streams.push_back(marlet_tdt_stream_create(handle));
        ASSERT_NE(streams.back(), nullptr) << i;
    }
    EXPECT_EQ(marlet_tdt_stream_create(handle), nullptr);
    EXPECT_EQ(text(marlet_tdt_error()), "Too many streams for one model");
    // Destroying one stream frees exactly the place that the next creation needs.
    marlet_tdt_stream_destroy(streams.back());
    streams.back() = marlet_tdt_stream_create(handle);
    EXPECT_NE(streams.back(), nullptr);

    // Streams keep the model alive after their handle is gone.
    marlet_tdt_destroy(handle);
    // Keeps TearDown from destroying the handle a second time.
    handle = nullptr;
    const auto n = static_cast<int64_t>(audio.size());
    EXPECT_EQ(text(marlet_tdt_stream_step(streams[0], audio.data(), n, 0, 0, n, true)), "ab cd");
    // The last stream destroyed also lets go of the model.
    for (auto* s : streams) {
        marlet_tdt_stream_destroy(s);
    }
}

TEST_F(MarletTdtTest, FailuresAreReportedPerThread) {
    EXPECT_EQ(marlet_tdt_stream_create(nullptr), nullptr);
    // Calls that take a handle and calls that take a stream report null with different messages.
    EXPECT_EQ(text(marlet_tdt_error()), "Null model");
    EXPECT_EQ(marlet_tdt_stream_reset(nullptr), -1);
    EXPECT_EQ(marlet_tdt_stream_word_count(nullptr), -1);
    EXPECT_EQ(text(marlet_tdt_error()), "Null stream");
    std::string elsewhere = "unset";
    // The new thread has its own message, still empty despite the failures above. Starting from
    // "unset" proves that the thread did write its answer.
    std::thread([&] { elsewhere = marlet_tdt_error(); }).join();
    EXPECT_EQ(elsewhere, "");
}

TEST_F(MarletTdtTest, CreateRefusesMissingUnreadableAndWrongKindModels) {
    // This is a readable model of another kind, so it gets past loading and is refused by the kind
    // check.
    ASSERT_TRUE(ToneModelFile::nemotron().write(folder / "nemotron.gguf"));
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before it is opened as a model.
    std::ofstream(folder / "garbage.gguf") << "not a model";
    EXPECT_EQ(marlet_tdt_create((folder / "nemotron.gguf").c_str()), nullptr);
    EXPECT_EQ(text(marlet_tdt_error()), "Expected TDT model");
    for (const char* name : {"garbage.gguf", "missing.gguf"}) {
        EXPECT_EQ(marlet_tdt_create((folder / name).c_str()), nullptr);
        // Both messages come from the loading library, so only the file name in them is checked,
        // not their wording.
        EXPECT_NE(text(marlet_tdt_error()).find(name), std::string::npos) << marlet_tdt_error();
    }
}
