/*
 * Drives process taps through the whole chain a recorder needs: a tap, an aggregate device that
 * includes it, a callback on that device, and a start. Once started, advancing the test clock is
 * what makes blocks arrive, and the callback stores them for the assertions. One test plays speech
 * through a process and decodes it again from the captured samples; the other scripts refusals, a
 * late first block and an early end of delivery.
 */
#include "platform/audio/ProcessTaps.hpp"

#include "platform/audio/Audio.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tone/ToneSpeech.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

class ProcessTapsTest : public testing::PlatformTest {
protected:
    Audio& audio = platform.shared<Audio>();
    ProcessTaps& taps = audio.processTaps();

    // Shared between the callback and the test body, with the mutex guarding both vectors. The
    // callback holds its own shared pointer, so the storage lives as long as the callback does.
    // One entry is added to left per frame, but only one to hosts per block.
    struct Heard {
        std::mutex mutex;
        std::vector<float> left;
        std::vector<double> hosts;
    };

    // A started tap device whose callback keeps the left channel; none when a step refused.
    std::optional<AudioObjectID> started(const std::shared_ptr<Heard>& heard) {
        auto tap = taps.createProcessTap({.name = "test tap", .uuid = "T"});
        // The aggregate device finds its tap by uuid, so this "T" must match the one given to the
        // tap above.
        auto device = taps.createAggregateDevice({.name = "test device", .taps = {"T"}});
        if (!tap || !device) {
            return std::nullopt;
        }
        auto proc = taps.createIOProc(*device,
                                      [heard](std::uint32_t, ProcessTaps::InputBuffer first, AudioTime when) {
                                          std::lock_guard lock(heard->mutex);
                                          const auto* samples = static_cast<const float*>(first.data);
                                          // Four bytes make one float, and stepping by two picks
                                          // the left channel out of interleaved stereo: 16 bytes
                                          // hold four floats, of which indexes 0 and 2 are kept.
                                          for (std::uint32_t i = 0; i < first.byteSize / 4; i += 2) {
                                              heard->left.push_back(samples[i]);
                                          }
                                          heard->hosts.push_back(when.hostSeconds);
                                      });
        // Starting answers a status code in which 0 means success, unlike the creating calls,
        // which return a result to test.
        if (!proc || taps.deviceStart(*device, *proc) != 0) {
            return std::nullopt;
        }
        return *device;
    }
};

TEST_F(ProcessTapsTest, TheTapGivesWhatAProcessPlaysAsInterleavedStereoAndMarksItsOutput) {
    taps.addProcess({.pid = 400, .bundleID = "us.zoom.xos"});
    const std::string text = "the far side speaks";
    auto speech = MicrophoneSource::toneSpeech(text, 16000, 1);
    ASSERT_TRUE(speech);
    audio.playOutput(400, *speech);
    EXPECT_TRUE(taps.processes().front().runningOutput);
    auto heard = std::make_shared<Heard>();
    ASSERT_TRUE(started(heard));
    // The extra half second lets the last of the speech be delivered before the output is stopped.
    clock.advance(static_cast<double>(*speech->frames()) / 16000 + 0.5);
    audio.stopOutput();
    EXPECT_FALSE(taps.processes().front().runningOutput);
    std::lock_guard lock(heard->mutex);
    EXPECT_EQ(taps.handedFrames(), static_cast<std::int64_t>(heard->left.size())) << "counted as handed out";
    std::vector<float> at16k;
    // Keeping one sample in three turns 48000 per second into the 16000 that the speech was made
    // at and is decoded at.
    for (std::size_t i = 0; i < heard->left.size(); i += 3) {
        at16k.push_back(heard->left[i]);
    }
    EXPECT_EQ(tone::ToneSpeech::decode(at16k), tone::ToneSpeech::canonicalText(text));
}

TEST_F(ProcessTapsTest, ScriptsRefuseStepsDelayTheFirstBlockAndStopDelivery) {
    struct Case {
        ProcessTaps::Script script;
        bool starts;
    };
    // Each script makes a different step of the chain answer an error, and started() turns all
    // four into an empty result.
    const std::vector<Case> refusals = {
        {{.createTap = 560947818}, false},
        {{.createAggregate = -50}, false},
        {{.createIOProc = 1852797029}, false},
        {{.startDevice = 1937010544}, false},
    };
    for (const auto& refusal : refusals) {
        taps.script(refusal.script);
        EXPECT_EQ(started(std::make_shared<Heard>()).has_value(), refusal.starts);
    }
    taps.script({.readFormat = 2003332927});
    auto tap = taps.createProcessTap({});
    EXPECT_EQ(taps.tapFormat(*tap).error(), 2003332927);
    // A tap without a format is a successful answer holding nothing, distinct from the error just
    // above, hence the two levels of unwrapping.
    taps.script({.noFormat = true});
    EXPECT_FALSE(taps.tapFormat(*tap)->has_value());

    taps.script({.firstBlockDelay = 0.4, .stopsDeliveringAfter = 1.0});
    auto heard = std::make_shared<Heard>();
    const double startedAt = clock.uptime();
    ASSERT_TRUE(started(heard));
    // Stops just short of the 0.4 second delay, so no block may have arrived yet.
    clock.advance(0.39);
    EXPECT_TRUE(heard->hosts.empty());
    clock.advance(3.0);
    std::lock_guard lock(heard->mutex);
    ASSERT_FALSE(heard->hosts.empty());
    EXPECT_NEAR(heard->hosts.front(), startedAt + 0.4, 1e-6);
    // Samples divided by the rate give seconds of audio. Nearly three seconds pass after the first
    // block, yet only about one second is delivered; the tolerance leaves room for whole blocks.
    EXPECT_NEAR(static_cast<double>(heard->left.size()) / ProcessTaps::rate, 1.0, 0.03);
}

} // namespace
} // namespace marlet::platform
