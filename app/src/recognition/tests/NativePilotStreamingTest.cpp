// Streaming dictation on the real recognition worker: the session from the key press to the verified
// final, with the capture file growing while the key is held.

#include "recognition/tests/NativePilotTest.hpp"

#include <atomic>
#include <thread>

namespace marlet {
namespace {

using platform::Json;

// Runs a dictation end to end on the real worker, which replaces the shim that the base
// constructor installed. A thread grows the capture file while the main loop takes in hypotheses,
// and the finish then compares the final text with what was typed live.
class NativePilotStreamingTest : public testing::NativePilotTest {
protected:
    NativePilotStreamingTest() { install(Helper::worker); }

    // A field of a frontmost editor, focused, for the session's live-typing receipt.
    NativePilot::SessionStart withReceipt() {
        editor = launchEditor("com.example.editor", "Editor");
        return NativePilot::SessionStart{};
    }

    // Kept as a member so that the handle lasts for the whole test and not just for `withReceipt`.
    Editor editor;
};

TEST_F(NativePilotStreamingTest, AGrowingCaptureStreamsToTheReceiptAndFinishesWithTheVerifiedText) {
    const auto recording =
        testing::ToneRecording::of("streamed while the key is held\nand verified at the end");
    const std::string wav = recording.wav();
    const auto file = capture("marlet_rec_1_1.wav", wav.substr(0, 44));
    activeRecording = file;

    ASSERT_TRUE(pilot->beginSession(file, withReceipt()));
    EXPECT_EQ(logCount("Native pilot streaming accepted: parakeet, language selection auto, worker loading"),
              1)
        << "start is written before the worker is ready";
    const auto receipt = pilot->session()->liveTyping;
    ASSERT_TRUE(receipt);

    // Atomic because the writer thread sets it while the main loop polls it.
    std::atomic<bool> written = false;
    std::thread writer([&] {
        // Starts behind the 44-byte header. 3200 bytes are 0.1 s of 16 kHz 16-bit audio, written
        // about every 4 ms, so the capture grows up to 25 times faster than speech. The temporary
        // stream closes on each pass, which puts the bytes in the file before the pause.
        for (std::size_t at = 44; at < wav.size(); at += 3200) {
            std::ofstream(file, std::ios::binary | std::ios::app) << wav.substr(at, 3200);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        written = true;
    });
    ASSERT_TRUE(waitFor([&] {
        return written && logLinesStarting("Native live typing queued ").size() >= 2;
    })) << "two hypotheses, each with new stable text";
    writer.join();
    EXPECT_EQ(logCount("Native pilot ready: parakeet; confidence unavailable"), 1);
    EXPECT_FALSE(receipt->isStopped()) << "every hypothesis extended the one before it";
    EXPECT_TRUE(receipt->hasWritten());
    EXPECT_EQ(logLinesStarting("Native latency: first hypothesis ms=").size(), 1u);

    pilot->keyReleased(file);
    std::optional<NativePilotCompletion> outcome;
    ASSERT_TRUE(pilot->finishSession(
        file, wav, std::nullopt, [&](NativePilotCompletion completion) { outcome = std::move(completion); }));
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->text, recording.text);
    EXPECT_EQ(outcome->liveTyping, receipt);
    EXPECT_EQ(logCount("Native pilot final received; waveform identity verified"), 1);
    EXPECT_FALSE(pilot->session());
    // Live text may lag behind the final but must be a prefix of it, otherwise the field would
    // hold words that the verified text does not.
    EXPECT_TRUE(recording.text.starts_with(receipt->latestText())) << receipt->latestText();
}

} // namespace
} // namespace marlet
