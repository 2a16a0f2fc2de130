/*
 * Follows simulated sound from a scripted microphone source through a capture session to a
 * delegate that keeps the buffers. A test usually plays a source on a device, builds and starts a
 * session, advances `clock`, then looks at what the collector holds. Buffers have 1024 frames
 * unless a format change cuts them or the source sends an extra one, so the expected counts follow
 * from elapsed time and sample rate. Two tests also convert the delivered audio and decode it back
 * to text, which shows that no needed sound was lost on the way.
 */
#include "platform/audio/CaptureSession.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tone/ToneSpeech.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

// The format the audio is converted to for decoding. Delivered buffers keep the source's own
// format, for instance 48 kHz stereo, even though the output settings ask for 16 kHz mono.
const AudioFormat captureFormat = AudioFormat::standard(16000, 1);
const std::string mic = AudioDeviceDescription::builtInMicrophoneUID;

// The sample-buffer delegate of a test: keeps what arrives on its own queue.
class Collector : public CaptureAudioDataOutput::Delegate {
public:
    // Handed over by address together with the delegate, so it is a member and lives as long as
    // the collector does.
    DispatchQueue queue{"test.audio-samples"};

    void didOutput(const SampleBuffer& buffer) override {
        std::lock_guard lock(mutex_);
        // Sticky: one buffer off the queue turns it false for good, and later correct deliveries
        // can't hide it.
        onQueue_ = onQueue_ && queue.isCurrent();
        buffers_.push_back(buffer);
    }
    // Returns a copy made under the lock, so a test can walk through it while more buffers arrive.
    std::vector<SampleBuffer> buffers() {
        std::lock_guard lock(mutex_);
        return buffers_;
    }
    bool deliveredOnQueue() {
        std::lock_guard lock(mutex_);
        return onQueue_;
    }

private:
    // Guards the two fields below, which `didOutput` writes and the two readers read.
    std::mutex mutex_;
    std::vector<SampleBuffer> buffers_;
    // Starts true, so it says nothing until a buffer has arrived. A test that relies on it has to
    // check the buffer count as well.
    bool onQueue_ = true;
};

// Allocates exactly as many frames as the buffer claims, in the buffer's own format, because the
// copy rejects another format or too little room. The result is empty when the samples can't be
// read.
std::optional<PCMBuffer> copied(const SampleBuffer& buffer) {
    auto pcm = PCMBuffer::make(*buffer.formatDescription(), static_cast<std::uint32_t>(buffer.numSamples()));
    pcm->setFrameLength(static_cast<std::uint32_t>(buffer.numSamples()));
    if (buffer.copyPCMData(0, buffer.numSamples(), *pcm) != SampleBuffer::CopyStatus::noError) {
        return std::nullopt;
    }
    return pcm;
}

// The delivered audio at 16 kHz mono, each run of one format through its own converter, drained.
std::vector<float> asCaptured(const std::vector<SampleBuffer>& buffers) {
    std::vector<float> out;
    std::unique_ptr<AudioConverter> converter;
    // Feeds one buffer to the current converter, or ends its stream when `input` is null, and
    // collects output until the converter has no more. `converter` is captured by reference, so a
    // replacement made in the loop below is picked up.
    auto pull = [&](const PCMBuffer* input) {
        // `given` belongs to the whole loop, not to one round. The input is offered on the first
        // request and later requests hear noDataNow; resetting it each round would feed the same
        // audio again and again.
        for (bool given = false;;) {
            auto output = PCMBuffer::make(captureFormat, 8192);
            auto status = converter->convert(*output, [&](std::uint32_t, AudioConverter::InputStatus& s) {
                s = !input                       ? AudioConverter::InputStatus::endOfStream
                    : std::exchange(given, true) ? AudioConverter::InputStatus::noDataNow
                                                 : AudioConverter::InputStatus::haveData;
                return input;
            });
            // Appended before the status is looked at, because a round that ends with another
            // status than haveData may still carry frames.
            out.insert(out.end(), output->floatChannelData(0),
                       output->floatChannelData(0) + output->frameLength());
            if (!status || *status != AudioConverter::OutputStatus::haveData) {
                return;
            }
        }
    };
    for (const auto& buffer : buffers) {
        auto pcm = copied(buffer);
        if (!pcm) {
            continue;
        }
        // Buffers of one format share a converter, so resampling runs on across their borders.
        // When the format changes, the old converter is ended first to get out the frames it still
        // holds; resetting it straight away would cut them off at the change.
        if (converter && !(converter->inputFormat() == pcm->format())) {
            pull(nullptr);
            converter.reset();
        }
        if (!converter) {
            converter = AudioConverter::make(pcm->format(), captureFormat);
        }
        pull(&*pcm);
    }
    // Stays null when no buffer could be read, and then the result is empty.
    if (converter) {
        pull(nullptr);
    }
    return out;
}

class CaptureSessionTest : public testing::PlatformTest {
protected:
    Audio& audio = platform.shared<Audio>();
    // One collector serves each session that `capture` starts in a test, so counts add up across
    // sessions.
    std::shared_ptr<Collector> collector = std::make_shared<Collector>();

    // A session as the application builds one: input, data output with its settings and delegate.
    std::shared_ptr<CaptureSession> capture(const std::string& uid) {
        // The uid must name a device offered for capture; speakers and unlisted devices are not
        // found here.
        auto device = CaptureDevice::device(uid);
        EXPECT_TRUE(device);
        auto input = CaptureDeviceInput::make(*device);
        EXPECT_TRUE(input);
        auto output = CaptureAudioDataOutput::make();
        output->setAudioSettings({AudioSettings::linearPCM, 16000.0, 1, 32, true, std::nullopt, true});
        output->setSampleBufferDelegate(collector, &collector->queue);
        auto session = CaptureSession::make();
        session->beginConfiguration();
        EXPECT_TRUE(session->canAddInput(**input) && session->canAddOutput(*output));
        session->addInput(*input);
        session->addOutput(output);
        session->commitConfiguration();
        // Starting can fail quietly, as with a stalled device, so a caller that depends on it
        // checks `isRunning`. The caller must also keep the returned pointer, since letting go of
        // the last one stops the capture.
        session->startRunning();
        return session;
    }

    // A total over the whole test so far, not per session.
    std::int64_t framesDelivered() {
        std::int64_t frames = 0;
        for (const auto& buffer : collector->buffers()) {
            frames += buffer.numSamples();
        }
        return frames;
    }
};

TEST_F(CaptureSessionTest, CaptureDevicesAreTheInputsOfferedAndAccessIsTheMicrophonePermission) {
    auto hidden = AudioDeviceDescription::microphone("aggregate", "Aggregate");
    // The device still exists as an audio object, but neither the list nor a lookup by uid offers
    // it for capture.
    hidden.listedForCapture = false;
    audio.objects().addDevice(hidden);
    audio.objects().addDevice(
        AudioDeviceDescription::microphone("usb", "USB Microphone", AudioTransport::usb));
    std::vector<std::string> listed;
    for (const auto& device : CaptureDevice::audioDevices()) {
        listed.push_back(device.uniqueID() + " " + device.localizedName());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{mic + " Built-in Microphone", "usb USB Microphone"}));
    EXPECT_FALSE(CaptureDevice::device("aggregate"));
    EXPECT_FALSE(CaptureDevice::device(AudioDeviceDescription::builtInSpeakersUID));

    Permissions& permissions = platform.shared<Desktop>().permissions();
    EXPECT_EQ(CaptureDevice::authorizationStatus(), CaptureDevice::AuthorizationStatus::authorized);
    permissions.setMicrophoneStatus(Permissions::MicrophoneStatus::notDetermined);
    permissions.setMicrophoneAnswer(false);
    // Optional, to tell "not answered yet" from "refused": the first check below is that it is
    // empty, the second that it holds false.
    std::optional<bool> answer;
    CaptureDevice::requestAccess([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer) << "the answer comes on the main queue";
    clock.runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(CaptureDevice::authorizationStatus(), CaptureDevice::AuthorizationStatus::denied);
}

TEST_F(CaptureSessionTest, BuffersArriveOnTheDelegateQueueAsTheClockPassesTheirLastFrame) {
    const std::string text = "hello from the microphone";
    auto speech = MicrophoneSource::toneSpeech(text, 48000, 2);
    ASSERT_TRUE(speech);
    audio.play(mic, *speech);
    auto session = capture(mic);
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(audio.runningCaptures(), std::vector<std::string>{mic});

    // 1024 frames at 48 kHz last about 21.3 ms. At 99 percent of that nothing may have arrived,
    // and the last percent brings the first buffer.
    const double buffer = 1024.0 / 48000;
    clock.advance(buffer * 0.99);
    EXPECT_TRUE(collector->buffers().empty());
    clock.advance(buffer * 0.01);
    ASSERT_EQ(collector->buffers().size(), 1u);
    // Brings the total to one second. 48000 / 1024 is 46.875, so 46 buffers are complete and 896
    // frames are still being gathered.
    clock.advance(1.0 - buffer);
    EXPECT_EQ(framesDelivered(), 46 * 1024) << "46 whole buffers in the first second";

    const auto first = collector->buffers().front();
    EXPECT_EQ(first.formatDescription(), AudioFormat::standard(48000, 2));
    EXPECT_EQ(first.numSamples(), 1024);
    auto wrong = PCMBuffer::make(captureFormat, 1024);
    EXPECT_EQ(first.copyPCMData(0, 1024, *wrong), SampleBuffer::CopyStatus::invalidMediaFormat);
    auto small = PCMBuffer::make(AudioFormat::standard(48000, 2), 512);
    EXPECT_EQ(first.copyPCMData(0, 1024, *small), SampleBuffer::CopyStatus::arrayTooSmall);
    // 100 frames would fit into the 512, but frames 1000 to 1099 run past the 1024 in the source.
    // A range error and a negative count give the same status as a destination that is too small.
    EXPECT_EQ(first.copyPCMData(1000, 100, *small), SampleBuffer::CopyStatus::arrayTooSmall);
    EXPECT_EQ(first.copyPCMData(0, -1, *small), SampleBuffer::CopyStatus::arrayTooSmall);

    // Comes on top of the second already played, so the last words have time to fill their buffer
    // before the stop.
    clock.advance(static_cast<double>(*speech->frames()) / 48000);
    session->stopRunning();
    EXPECT_FALSE(session->isRunning());
    EXPECT_TRUE(audio.runningCaptures().empty());
    const auto delivered = collector->buffers().size();
    clock.advance(1.0);
    EXPECT_EQ(collector->buffers().size(), delivered) << "nothing after the stop";
    EXPECT_TRUE(collector->deliveredOnQueue());
    EXPECT_EQ(tone::ToneSpeech::decode(asCaptured(collector->buffers())),
              tone::ToneSpeech::canonicalText(text));
}

TEST_F(CaptureSessionTest, AFormatChangeCutsTheBufferAtItsTimeAndTheAudioRunsOn) {
    const std::string text = "one two three four five";
    auto speech = MicrophoneSource::toneSpeech(text, 48000, 2);
    const AudioFormat after{44100, 1, AudioFormat::Sample::int16, true};
    // Changes the source in place, so the result can be ignored here; elsewhere the returned
    // source is used for chaining.
    speech->changesFormat(1.0, after);
    audio.play(mic, *speech);
    auto session = capture(mic);
    // The extra 0.1 s is longer than a buffer of 1024 frames at 44.1 kHz, about 23 ms, so the end
    // of the speech is delivered too.
    clock.advance(static_cast<double>(*speech->frames()) / 48000 + 0.1);

    std::int64_t before = 0;
    std::vector<AudioFormat> formats;
    for (const auto& buffer : collector->buffers()) {
        // Notes a format when it differs from the one before, so a switch back to the old format
        // would show up as a third entry.
        if (formats.empty() || !(formats.back() == *buffer.formatDescription())) {
            formats.push_back(*buffer.formatDescription());
        }
        // Counts frames while a single format has been seen. The 48000 expected are 46 full
        // buffers, 47104 frames, and one cut short at 896.
        before += formats.size() == 1 ? buffer.numSamples() : 0;
    }
    EXPECT_EQ(formats, (std::vector<AudioFormat>{AudioFormat::standard(48000, 2), after}));
    EXPECT_EQ(before, 48000) << "the last buffer of the old format ends at the change";
    EXPECT_EQ(tone::ToneSpeech::decode(asCaptured(collector->buffers())),
              tone::ToneSpeech::canonicalText(text));
}

TEST_F(CaptureSessionTest, AFormatChangeOneFrameAfterABufferStillDeliversThatFrame) {
    const AudioFormat before = AudioFormat::standard(48000, 1);
    // 1025 frames are one full buffer and one frame more. That frame has to come as a buffer of
    // its own, as it can't share one with the new format.
    audio.play(mic, MicrophoneSource::noise(3, 0.1f, 48000)
                        .changesFormat(1025.0 / 48000, AudioFormat::standard(16000, 1)));
    auto session = capture(mic);
    clock.advance(0.5);
    std::vector<std::int64_t> sizes;
    for (const auto& buffer : collector->buffers()) {
        if (*buffer.formatDescription() == before) {
            sizes.push_back(buffer.numSamples());
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{1024, 1}));
}

TEST_F(CaptureSessionTest, ADeadRouteStopsTheRunningCapturesAndALaterCaptureHearsAgain) {
    audio.play(mic, MicrophoneSource::noise(7, 0.1f, 16000).dies(0.5));
    auto session = capture(mic);
    clock.advance(2.0);
    // A buffer at 16 kHz lasts 64 ms, and 0.5 / 0.064 is 7.8, so seven were complete when the
    // route died.
    EXPECT_EQ(framesDelivered(), 7 * 1024) << "the buffer in progress at the death (0.5 s) never comes";
    EXPECT_TRUE(session->isRunning()) << "a dead route is only silence";
    session->stopRunning();

    auto rebuilt = capture(mic);
    clock.advance(0.5);
    // The total includes the first capture: its 7 buffers and 7 more from the new session.
    EXPECT_EQ(framesDelivered(), 14 * 1024);

    // The person's own scripting: the route dies now.
    audio.stopDelivering(mic);
    const auto now = framesDelivered();
    clock.advance(1.0);
    EXPECT_EQ(framesDelivered(), now);
}

TEST_F(CaptureSessionTest, AMicrophoneThatLeavesOrIsReplugedDeliversNothingMore) {
    std::vector<std::uint32_t> changes;
    audio.objects().addPropertyListener(
        AudioObject::system, {AudioSelector::devices, AudioScope::global, 0}, DispatchQueue::main(),
        [&](auto, const auto& changed) { changes.push_back(changed[0].selector); });
    audio.objects().addDevice(
        AudioDeviceDescription::microphone("usb", "USB Microphone", AudioTransport::usb));
    audio.play("usb", MicrophoneSource::silence(16000).leavesDeviceList(0.25));
    // Lets the notice about plugging in the device arrive before the list is cleared, so the one
    // change counted later is the device leaving.
    clock.runUntilIdle();
    changes.clear();
    auto session = capture("usb");
    clock.advance(1.0);
    // The device leaves after 0.25 s, which is 3.9 buffers of 64 ms, so three arrive.
    EXPECT_EQ(framesDelivered(), 3 * 1024);
    EXPECT_FALSE(CaptureDevice::device("usb"));
    EXPECT_EQ(changes.size(), 1u);
    // Plugged in again, it stays when the same playback goes on.
    audio.objects().addDevice(
        AudioDeviceDescription::microphone("usb", "USB Microphone", AudioTransport::usb));
    audio.stopDelivering("usb");
    clock.advance(1.0);
    EXPECT_TRUE(CaptureDevice::device("usb"));

    auto builtIn = capture(mic);
    clock.advance(0.1);
    const auto before = framesDelivered();
    // The first three buffers came from the USB microphone. More than that proves the built-in one
    // was delivering; otherwise the unchanged count after the replug would prove nothing.
    ASSERT_GT(before, 3 * 1024);
    // The device returns under the same uid, but the running session does not pick it up again.
    audio.objects().replug(mic);
    clock.advance(1.0);
    EXPECT_EQ(framesDelivered(), before);
}

TEST_F(CaptureSessionTest, ExtraBuffersArriveAtTheirTimes) {
    audio.play(
        mic,
        MicrophoneSource::silence(16000).sendsEmptyBuffer(0.1).sendsOversizeBuffer(0.2).sendsUnreadableBuffer(
            0.3));
    auto session = capture(mic);
    clock.advance(0.35);
    std::vector<std::int64_t> counts;
    std::vector<SampleBuffer::CopyStatus> copies;
    for (const auto& buffer : collector->buffers()) {
        counts.push_back(buffer.numSamples());
        // The empty buffer has zero samples, and the maximum keeps the capacity at one frame or
        // more.
        auto pcm =
            PCMBuffer::make(*buffer.formatDescription(), std::max<std::uint32_t>(1, buffer.numSamples()));
        copies.push_back(buffer.copyPCMData(0, buffer.numSamples(), *pcm));
    }
    // Regular buffers end every 64 ms; the unreadable one claims a regular buffer's size.
    EXPECT_EQ(counts, (std::vector<std::int64_t>{1024, 0, 1024, 1024, 131073, 1024, 1024, 1024}));
    using Copy = SampleBuffer::CopyStatus;
    EXPECT_EQ(copies,
              (std::vector<Copy>{Copy::noError, Copy::noError, Copy::noError, Copy::noError, Copy::noError,
                                 Copy::noError, Copy::invalidSampleData, Copy::noError}));
}

TEST_F(CaptureSessionTest, ScriptedFailuresOfInputsAndSessions) {
    const AudioError busy{"Test", 3, "the device is busy"};
    // Each call replaces the script before it. The first field makes creating the input fail, the
    // second makes a session refuse the input, and the third keeps a started session from running.
    audio.scriptCapture(mic, {busy, false, false});
    EXPECT_EQ(CaptureDeviceInput::make(*CaptureDevice::device(mic)).error(), busy);

    audio.scriptCapture(mic, {std::nullopt, true, false});
    auto input = CaptureDeviceInput::make(*CaptureDevice::device(mic));
    auto session = CaptureSession::make();
    EXPECT_FALSE(session->canAddInput(**input));
    auto output = CaptureAudioDataOutput::make();
    EXPECT_TRUE(session->canAddOutput(*output));
    session->addOutput(output);
    // The same output can't be added a second time.
    EXPECT_FALSE(session->canAddOutput(*output));
    session->startRunning();
    EXPECT_FALSE(session->isRunning()) << "no input";

    audio.scriptCapture(mic, {std::nullopt, false, true});
    auto stalled = capture(mic);
    EXPECT_FALSE(stalled->isRunning());

    audio.scriptCapture(mic, {});
    // The input is tied to the device as plugged in at this moment. After the replug it can still
    // be added, but the session won't run, though a device with that uid is present again.
    auto stale = CaptureDeviceInput::make(*CaptureDevice::device(mic));
    audio.objects().replug(mic);
    auto late = CaptureSession::make();
    late->addInput(*stale);
    late->startRunning();
    EXPECT_FALSE(late->isRunning()) << "the input's device was unplugged since";
    audio.objects().removeDevice(mic);
    // The handle outlives the device, so it can still be asked for a new input, which then fails
    // with an error code and not at the lookup.
    EXPECT_EQ(CaptureDeviceInput::make((*stale)->device()).error().code,
              static_cast<std::int64_t>(CaptureDeviceInput::Failure::deviceNotConnected));
}

TEST_F(CaptureSessionTest, NothingReachesADetachedDelegateOrOneThatIsGone) {
    auto device = CaptureDevice::device(mic);
    auto output = CaptureAudioDataOutput::make();
    output->setSampleBufferDelegate(collector, &collector->queue);
    auto session = CaptureSession::make();
    session->addInput(*CaptureDeviceInput::make(*device));
    session->addOutput(output);
    session->startRunning();
    clock.advance(0.1);
    const auto before = collector->buffers().size();
    // Some buffers must have come before the delegate is detached, or the unchanged count
    // afterwards would hold trivially.
    EXPECT_GT(before, 0u);
    // Detaches the delegate while the session keeps running, which is why the next delegate gets
    // buffers without a restart.
    output->setSampleBufferDelegate({}, nullptr);
    clock.advance(0.5);
    EXPECT_EQ(collector->buffers().size(), before);

    auto other = std::make_shared<Collector>();
    output->setSampleBufferDelegate(other, &other->queue);
    clock.advance(0.1);
    EXPECT_FALSE(other->buffers().empty());
    // The test still holds `output` and its delegate, so it is the end of the session alone that
    // stops delivery.
    session.reset(); // a session that goes away stops
    const auto last = other->buffers().size();
    clock.advance(0.5);
    EXPECT_EQ(other->buffers().size(), last);
}

} // namespace
} // namespace marlet::platform
