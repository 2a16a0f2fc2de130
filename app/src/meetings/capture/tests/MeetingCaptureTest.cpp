/*
 * Runs whole recordings on a scripted audio platform with a clock the tests advance, then checks
 * the returned session, the files, the stored metadata and the log. The scripts decide what the
 * microphone hears, what the Mac plays and which step of a start fails. Helpers read the written
 * samples back and work out how many frames the converter should have made. Scripts and settings
 * have to be in place before the recording starts.
 */
#include "meetings/MeetingCapture.hpp"

#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingEndOffer.hpp"
#include "meetings/capture/MeetingSpeakerTrack.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioConverter.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CallAppStandIn.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <utility>

namespace marlet {
namespace {

using ::testing::HasSubstr;

const std::string recorderMic = platform::AudioDeviceDescription::builtInMicrophoneUID;

class MeetingCaptureTest : public testing::AppTest {
protected:
    platform::Audio& audio = platform.shared<platform::Audio>();
    // Declared before the recorder, whose callback raises it.
    int micTestYields = 0;
    MeetingCapture recorder{MeetingCapture::Effects{.yieldMicrophoneTest = [this] { ++micTestYields; }}};

    // A start asks for consent unless the warning is marked as seen; the test of a refusal takes
    // the mark away again.
    MeetingCaptureTest() { MeetingConsent::markWarned(); }
    // Covers tests that leave the recorder running, also when a failed assertion ends them early.
    ~MeetingCaptureTest() override { recorder.stop(); }

    static std::vector<MeetingStore::Folder> meetings() {
        return MeetingStore::folders(MeetingStore::rootPath());
    }
    static std::vector<std::int16_t> samples(const std::filesystem::path& wav) {
        std::ifstream in(wav, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        // Leaves out the header and counts two bytes a sample: 64044 bytes give 32000 samples. The
        // minimum keeps a file shorter than the header from wrapping the unsigned difference, so
        // it gives none.
        std::vector<std::int16_t> out((bytes.size() - std::min<std::size_t>(bytes.size(), 44)) / 2);
        std::memcpy(out.data(), bytes.data() + 44, out.size() * 2);
        return out;
    }
    // The 16 kHz frames in a meeting file as its size tells, header or not.
    static std::int64_t fileFrames(const std::filesystem::path& wav) {
        // The recording is mono, so a frame is two bytes: 32044 bytes are 16000 frames. Unlike the
        // header, the size also tells what was written since the header was last renewed.
        return (static_cast<std::int64_t>(std::filesystem::file_size(wav)) - 44) / 2;
    }
    // The 16 kHz frames the platform's converter makes of `frames` at 48 kHz: while the stream goes
    // on its resampler holds the last few back for what follows; at its end it lets them out.
    static std::int64_t resampled(std::int64_t frames, bool ended) {
        const auto from = platform::AudioFormat::standard(48000, 1);
        const auto to = platform::AudioFormat::standard(16000, 1);
        auto converter = platform::AudioConverter::makeUnscripted(from, to);
        auto input = platform::PCMBuffer::make(from, static_cast<std::uint32_t>(frames));
        // Going from 48 to 16 kHz leaves a third of the frames; the 1024 on top leave room for the
        // rest.
        auto output = platform::PCMBuffer::make(to, static_cast<std::uint32_t>(frames / 3 + 1024));
        // Silence will do, as only the number of frames is wanted.
        const std::vector<float> silence(static_cast<std::size_t>(frames));
        input->assign(silence.data(), static_cast<std::uint32_t>(frames));
        output->setFrameLength(output->frameCapacity());
        using Status = platform::AudioConverter::InputStatus;
        bool given = false;
        const auto converted =
            converter->convert(*output, [&](std::uint32_t, Status& status) -> const platform::PCMBuffer* {
                // The input is handed over on the first request only. On the next one, "no data
                // now" leaves the last frames in the resampler as in a running stream, while "end
                // of stream" makes it let them out.
                if (std::exchange(given, true)) {
                    status = ended ? Status::endOfStream : Status::noDataNow;
                    return nullptr;
                }
                status = Status::haveData;
                return &*input;
            });
        EXPECT_TRUE(converted);
        return output->frameLength();
    }
    bool logged(std::string_view part) {
        const auto lines = logLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(MeetingCaptureTest, ARecordingKeepsBothSidesForItsLengthAndHandsBackTheFinishedSession) {
    // The two levels differ so that each peak below can be told from silence: noise at 0.3 has to
    // pass 0.2, noise at 0.2 has to pass 0.1.
    audio.play(recorderMic, platform::MicrophoneSource::noise(1, 0.3f, 48000, 2));
    audio.playOutput(500, platform::MicrophoneSource::noise(2, 0.2f, 48000, 2));
    const auto started = recorder.start();
    ASSERT_TRUE(started) << started.error().description;
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(micTestYields, 1);
    ASSERT_TRUE(started->systemURL);
    EXPECT_EQ(recorder.start()->micURL, started->micURL) << "a second start returns the running session";
    EXPECT_EQ(meetings().size(), 1u);
    // The metadata is already there while the recording runs, so a folder left without a stop can
    // still be read.
    EXPECT_FALSE(MeetingStore::readMeta(MeetingStore::Folder{started->folder()})->micOnly);

    clock.advance(60.0);
    const auto finished = recorder.stop();
    ASSERT_TRUE(finished);
    EXPECT_FALSE(recorder.isRecording());
    // The allowed 0.6 s is one percent of the recording's length.
    EXPECT_NEAR(finished->seconds, 60.0, 0.6);
    EXPECT_GT(finished->micPeak, 0.2);
    EXPECT_GT(finished->systemPeak, 0.1);
    for (const auto& wav : {finished->micURL, *finished->systemURL}) {
        EXPECT_NEAR(static_cast<double>(samples(wav).size()) / 16000, 60.0, 0.6) << wav;
    }
    const auto meta = MeetingStore::readMeta(MeetingStore::Folder{finished->folder()});
    EXPECT_FALSE(meta->micOnly);
    // The stored length is the one handed back, not a second measurement.
    EXPECT_NEAR(meta->seconds, finished->seconds, 1e-9);
    EXPECT_EQ(meta->language, finished->language);
    EXPECT_EQ(logLinesStarting("=== meeting recording start ===").size(), 1u);
    EXPECT_THAT(logLinesStarting("=== meeting recording start ===").front(), HasSubstr("two channels"));
    EXPECT_EQ(logLinesStarting("=== meeting recording stop === microphone 60.").size(), 1u);
    EXPECT_FALSE(logged("are not in the file"));
    EXPECT_FALSE(recorder.stop()) << "a stop while idle returns nothing";
    EXPECT_FALSE(std::filesystem::exists(finished->folder() / MeetingSpeakerTrack::fileName))
        << "no speaker track unless it is asked for";
}

TEST_F(MeetingCaptureTest, TheStopWithdrawsTheCallEndedOffer) {
    std::vector<std::string> panel;
    // Installed before the start, so that the recording and the test work with the same offer.
    auto& offer = platform.install(std::make_shared<MeetingEndOffer>(
        MeetingEndOffer::Effects{.showOffer = [&] { panel.push_back("show"); },
                                 .withdrawOffer = [&] { panel.push_back("withdraw"); }}));
    audio.play(recorderMic, platform::MicrophoneSource::noise(1, 0.3f, 48000, 2));
    ASSERT_TRUE(recorder.start());
    // The call has held its channels for 12 s, more than the 10 s a release needs. The drop to one
    // channel then brings the offer after 3 s, which the 3.5 s below cover.
    clock.advance(12);
    offer.update(1);
    clock.advance(3.5);
    ASSERT_EQ(panel, std::vector<std::string>{"show"});
    recorder.stop();
    EXPECT_EQ(panel, (std::vector<std::string>{"show", "withdraw"}));
    EXPECT_FALSE(offer.decision().isOffered());
    // An offer withdraws itself after 15 s; waiting 30 s shows that the stop left no timer to
    // withdraw it a second time.
    clock.advance(30);
    EXPECT_EQ(panel.size(), 2u) << "nothing more once the recording ended";
}

TEST_F(MeetingCaptureTest, TheSpeakerTrackRunsWhileTheMeetingRecords) {
    (void)platform::Defaults::standard().set(MeetingSpeakerTrack::settingKey, true);
    audio.play(recorderMic, platform::MicrophoneSource::noise(1, 0.3f, 48000, 2));
    testing::CallAppStandIn::launch(desktop, audio).play(audio, platform::MicrophoneSource::noise(2, 0.2f));
    const auto started = recorder.start();
    ASSERT_TRUE(started);
    clock.advance(5);
    const auto finished = recorder.stop();
    // Gives a track that kept running after the stop the time to write another line, which the
    // count below would show.
    clock.advance(5);
    const auto track = platform::Files::read(finished->folder() / MeetingSpeakerTrack::fileName, 1 << 20);
    ASSERT_TRUE(track);
    EXPECT_EQ(std::count(track->begin(), track->end(), '\n'), 1) << "one tree, none after the stop";
    EXPECT_EQ(logLinesStarting("meeting/track: wrote").size(), 1u);
}

TEST_F(MeetingCaptureTest, AFailedStartLeavesNoFolderAndTheNextStartWorks) {
    struct Case {
        std::string name;
        platform::AudioEngineScript script;
        std::string domain;
        std::int64_t code;
        std::string description;
    };
    // The cases fail at successive steps: reading the input format, where a rate of 0 counts as
    // none, preparing the engine and starting it. Only the first error is the recorder's own; the
    // other two keep the domain they came with.
    const std::vector<Case> cases = {
        {"no format",
         {.inputFormat = platform::AudioFormat::standard(0, 1)},
         "MeetingCapture",
         3,
         "microphone gave no format (Built-in Microphone)"},
        {"prepare raises",
         {.prepareRaises = "NSInternalInconsistencyException"},
         "NSInternalInconsistencyException",
         0,
         "the engine could not be prepared"},
        {"start fails",
         {.startError = platform::AudioError{"com.apple.coreaudio.avfaudio", 561017449, "busy"}},
         "com.apple.coreaudio.avfaudio",
         561017449,
         "busy"},
    };
    // The same recorder goes through the failures in a row without a stop, so a leftover from one
    // would disturb the next.
    for (const auto& c : cases) {
        audio.scriptEngines(c.script);
        const auto started = recorder.start();
        ASSERT_FALSE(started) << c.name;
        EXPECT_EQ(started.error().domain, c.domain) << c.name;
        EXPECT_EQ(started.error().code, c.code) << c.name;
        EXPECT_EQ(started.error().description, c.description) << c.name;
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_TRUE(meetings().empty()) << c.name;
    }
    // Clears the script. The single folder found afterwards belongs to this start and none to the
    // failed ones.
    audio.scriptEngines({});
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(meetings().size(), 1u);
}

TEST_F(MeetingCaptureTest, ARefusedConsentCreatesNothing) {
    platform::Defaults::standard().set(MeetingConsent::warnedKey, false);
    // Set up beforehand because the warning runs inside start, which does not return until it is
    // answered.
    desktop.application().whenNextModalRuns([&] { tapKey(platform::KeyCode::escape); });
    const auto started = recorder.start();
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().declined);
    EXPECT_EQ(started.error().description, "recording cancelled on the warning screen");
    EXPECT_TRUE(meetings().empty());
    // Consent comes before the microphone test is asked to give way, so a refusal leaves that test
    // alone.
    EXPECT_EQ(micTestYields, 0);
}

TEST_F(MeetingCaptureTest, ARefusedTapRecordsTheMicrophoneAlone) {
    // Only the tap is refused. The start still succeeds, and the error appears as the reason in
    // the log instead of being returned.
    audio.processTaps().script({.createTap = -4});
    audio.play(recorderMic, platform::MicrophoneSource::noise(1, 0.3f));
    const auto started = recorder.start();
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->isMicOnly());
    EXPECT_TRUE(
        logged("⚠ MEETING runs in MICROPHONE ONLY fallback: the system audio tap did not come up (cannot "
               "create process tap (OSStatus -4))"));
    EXPECT_THAT(logLinesStarting("=== meeting recording start ===").front(), HasSubstr("MICROPHONE ONLY"));
    clock.advance(5.0);
    const auto finished = recorder.stop();
    EXPECT_FALSE(finished->systemURL);
    EXPECT_TRUE(MeetingStore::readMeta(MeetingStore::Folder{finished->folder()})->micOnly);
    // The missing channel leaves no empty file that could pass for a silent other side.
    EXPECT_FALSE(std::filesystem::exists(finished->folder() / "system.wav"));
    EXPECT_EQ(logLinesStarting("=== meeting recording stop (microphone only) === 5.").size(), 1u);
}

TEST_F(MeetingCaptureTest, ATapInAnotherFormatThanTheDeviceReportedLosesNoFrameAtAStopNorAtAKill) {
    // The engine reports 44100 Hz mono while the source delivers 48000 Hz stereo, so the recording
    // has to follow the buffers and not the reported format. The source ends after 7 s, which
    // keeps the number of frames handed over fixed from then on.
    audio.scriptEngines({.inputFormat = platform::AudioFormat::standard(44100, 1)});
    audio.play(recorderMic, platform::MicrophoneSource::noise(1, 0.3f, 48000, 2).dies(7));
    ASSERT_TRUE(recorder.start());
    clock.advance(7.6); // past the drain after the last buffer
    const std::int64_t handed = audio.tappedFrames(recorderMic);
    // Seven full seconds would be 336000 frames; asking for more than 329000 leaves room for an
    // incomplete last block.
    ASSERT_GT(handed, 7 * 47000);
    const auto mic = recorder.session()->micURL;
    // Measured while the recording still runs, so this is what the disk would hold if the process
    // ended here.
    EXPECT_EQ(fileFrames(mic), resampled(handed, false))
        << "a kill now loses only what the resampler holds for the next block";
    EXPECT_LT(resampled(handed, true) - fileFrames(mic), 32) << "under 2 ms";

    const auto finished = recorder.stop();
    // The stop ends the stream, which brings the resampler's last frames into the file.
    EXPECT_EQ(fileFrames(finished->micURL), resampled(handed, true)) << "a stop loses nothing";
    EXPECT_EQ(logLinesStarting("meeting/mic: the tap delivers "),
              std::vector<std::string>{"meeting/mic: the tap delivers 48000 Hz 2 ch, not the format asked "
                                       "for - the channel follows it"});
    EXPECT_FALSE(logged("frames dropped as cut for another format"));
}

TEST_F(MeetingCaptureTest, ALateTapIsPlacedOnTheMicrophoneTimelineAfterSilence) {
    audio.play(recorderMic, platform::MicrophoneSource::noise(1, 0.3f));
    audio.playOutput(500, platform::MicrophoneSource::noise(2, 0.5f, 48000, 2));
    // The microphone starts at once and the first system block comes 0.4 s later, a gap that must
    // end up in the file as silence.
    audio.processTaps().script({.firstBlockDelay = 0.4});
    ASSERT_TRUE(recorder.start());
    clock.advance(3.0);
    const auto finished = recorder.stop();
    const auto system = samples(*finished->systemURL);
    // Makes sure that the file reaches past the expected first sound before it is searched.
    ASSERT_GT(system.size(), 8000u);
    const auto firstSound = std::find_if(system.begin(), system.end(), [](std::int16_t s) { return s != 0; });
    // 0.4 s at 16 kHz are 6400 frames, and the tolerance of 160 is 10 ms. The filled gap is exact
    // zeros, so the first other value marks the sound.
    EXPECT_NEAR(static_cast<double>(firstSound - system.begin()), 6400, 160);
}

TEST_F(MeetingCaptureTest, TheStopReportNamesASilentSystemChannelAndTheMissingScreenPermission) {
    audio.play(recorderMic, platform::MicrophoneSource::noise(1, 0.3f));
    // Nothing is played on the output, so the system channel stays empty, and the missing
    // permission is then named in the same line.
    desktop.permissions().setScreenCaptureGranted(false);
    ASSERT_TRUE(recorder.start());
    clock.advance(3.0);
    recorder.stop();
    EXPECT_TRUE(
        logged("⚠ MEETING: system channel empty - the other side is not in the recording, Screen Recording "
               "permission not granted"));
    EXPECT_FALSE(logged("⚠ MEETING: microphone channel empty"));
}

TEST_F(MeetingCaptureTest, AnnouncingMarksTheRecordOnlyWhileRecording) {
    // Without a session there is no record to mark, so the call must leave no trace, not even in
    // the log.
    recorder.noteAnnounced();
    EXPECT_FALSE(logged("owner told the participants"));
    const auto started = recorder.start();
    recorder.noteAnnounced();
    EXPECT_TRUE(MeetingStore::readMeta(MeetingStore::Folder{started->folder()})->announced);
    EXPECT_TRUE(logged("meeting: owner told the participants about the recording"));
}

} // namespace
} // namespace marlet
