// A meeting's far side split into voices by the stand-in tool from the test bundle, on the model
// archive the build packs, while the words come from a scripted recognition server.

#include "meetings/MeetingDiarize.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/store/MeetingVoiceID.hpp"
#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "meetings/tests/TranscribeOffMain.hpp"
#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <gmock/gmock.h>

#if defined(VOICE_SPLITTER_STANDIN_PATH) && defined(VOICE_SPLITTER_ARCHIVE_DIR)
namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using tone::ToneSpeech;

class MeetingVoicesScenarioTest : public testing::MeetingStoreTest {
protected:
    MeetingVoicesScenarioTest() {
        (void)platform::Defaults::standard().set(MeetingPolish::enabledKey, false);
        // Recognition requests go to the loopback server, so this must be set before the first
        // transcription.
        platform::Environment::current().set("MARLET_SERVER", whisper.url("/inference"));
        whisper.handle("POST", "/inference", [](const testing::LoopbackServer::Request& request) {
            return testing::LoopbackServer::Reply{200, wordsHeardIn(request), "application/json"};
        });
        fs::create_directories(bundle.path() / "Contents/MacOS");
        fs::create_symlink(VOICE_SPLITTER_STANDIN_PATH, bundle.path() / VoiceSplitter::toolPathInBundle);
        testing::installBuiltVoiceSplitterModels(VoiceSplitter::supportDirectory(), "");
    }
    // The artifact setting lives outside the fixture, so it is given empty values here to keep it
    // from reaching the next test.
    ~MeetingVoicesScenarioTest() override { VoiceSplitter::useArtifactForTesting({}, {}, {}); }

    // A word every 4 s of the window wherever it holds sound.
    static std::string wordsHeardIn(const testing::LoopbackServer::Request& request) {
        std::string pcm;
        for (const auto& part : request.parts) {
            if (part.name == "file" && part.content.size() > 44) {
                pcm = part.content.substr(44);
            }
        }
        std::string words;
        // Offsets are in bytes, 32000 to a second. The first word is tried at 1 s and the next
        // ones at 5 s, 9 s and so on, as long as half a second, 16000 bytes, is left. A window of
        // 10 s therefore has room for three words.
        for (std::size_t at = 32000; at + 16000 <= pcm.size(); at += 4 * 32000) {
            // In silence to the end the search returns npos, which is larger than any offset, so
            // no word is made. This is why the silent microphone contributes nothing to the
            // transcript.
            if (pcm.find_first_not_of('\0', at) < at + 16000) {
                const double start = static_cast<double>(at) / 32000;
                words += std::string(words.empty() ? "" : ",") + R"({"word":" слово","start":)" +
                         std::to_string(start) + R"(,"end":)" + std::to_string(start + 0.5) + "}";
            }
        }
        return R"({"segments":[{"words":[)" + words + "]}]}";
    }

    // `seconds` of tone speech in `voice`, on the frame grid.
    static void speak(std::vector<float>& audio, int voice, double seconds) {
        ToneSpeech::Options options;
        options.voice = voice;
        std::string text;
        std::vector<float> speech;
        // A line is added and the whole text encoded again until the speech is long enough. The
        // cut below then gives the exact length, so in a recorded call the voices change at 90 s
        // and 150 s.
        while (static_cast<double>(speech.size()) < seconds * ToneSpeech::sampleRate) {
            text += "we talk about the plan for this quarter\n";
            speech = ToneSpeech::encode(text, options).value();
        }
        speech.resize(static_cast<std::size_t>(seconds * ToneSpeech::sampleRate));
        audio.insert(audio.end(), speech.begin(), speech.end());
    }

    // A recorded call whose far side is voice 1 for 90 s, voice 2 for 60 s and voice 3 for 20 s,
    // with a silent microphone.
    MeetingStore::Folder record(const std::string& name, double startedAt) {
        MeetingStore::Folder folder{MeetingStore::rootPath() / name};
        auto meta = MeetingStore::Meta::fresh(at(startedAt), std::nullopt);
        // The sum of the three voices below, 90 + 60 + 20; a change to one of them has to be made
        // here too.
        meta.seconds = 170;
        meta.engine = "whisper";
        meta.language = "ru";
        fs::create_directories(folder.url);
        MeetingStore::writeMeta(meta, folder);
        std::vector<float> far;
        speak(far, 1, 90);
        speak(far, 2, 60);
        speak(far, 3, 20);
        writeFile(folder.systemURL(), tone::ToneWave::header(0) + tone::ToneWave::pcm16(far));
        // Two zero bytes for each 16-bit sample make this track exactly as long as the far side's.
        writeFile(folder.micURL(), tone::ToneWave::header(0) + std::string(far.size() * 2, '\0'));
        return folder;
    }

    std::optional<fs::path> transcribe(const MeetingStore::Folder& folder) {
        return testing::transcribeOffMain(clock, folder, 0.05);
    }

    testing::LoopbackServer whisper;
};

TEST_F(MeetingVoicesScenarioTest, TwoVoicesThatSpokeLongEnoughGetTheirOwnLabels) {
    const auto folder = record("2026-03-05 14-07", march5At1407);
    ASSERT_EQ(transcribe(folder), folder.transcriptURL());

    const auto transcript = readFile(folder.transcriptURL());
    EXPECT_THAT(transcript, HasSubstr("Собеседник 1:"));
    EXPECT_THAT(transcript, HasSubstr("Собеседник 2:"));
    // The colon right after the word sets this label apart from the numbered ones, so those lines
    // cannot satisfy the check.
    EXPECT_THAT(transcript, HasSubstr("Собеседник:")) << "the 20 s voice keeps the far side's label";
    EXPECT_THAT(transcript, Not(HasSubstr("Собеседник 3")));
    const auto meta = MeetingStore::readMeta(folder).value();
    EXPECT_TRUE(meta.voicesSplitRan);
    EXPECT_FALSE(meta.voicesNotSplit);
    ASSERT_EQ(meta.voices.size(), 2u);
    // The meta keeps the seconds spoken under each label; the tolerance of 1 s leaves room for the
    // splitter's segment edges.
    EXPECT_NEAR(meta.voices.at("Собеседник 1"), 90, 1);
    EXPECT_NEAR(meta.voices.at("Собеседник 2"), 60, 1);
    // All three voices were found by the tool; the short one loses its own label only afterwards.
    EXPECT_EQ(logLinesStarting("meeting/voices: 3 segments in").size(), 1u);
    const auto runs = VoiceSplitter::temporaryDirectory(VoiceSplitter::supportDirectory());
    // Either outcome is fine: the folder for runs may be gone altogether or be left empty.
    EXPECT_TRUE(!fs::exists(runs) || fs::is_empty(runs))
        << "the run folder went with the run";
}

TEST_F(MeetingVoicesScenarioTest, ANamedVoiceIsRememberedAndRecognisedInTheNextMeeting) {
    (void)platform::Defaults::standard().set(MeetingVoiceID::enabledKey, true);
    const auto first = record("2026-03-05 14-07", march5At1407);
    ASSERT_TRUE(transcribe(first));
    MeetingStore::updateMeta(first, [](MeetingStore::Meta& meta) { meta.voiceNames["Собеседник 2"] = "Анна"; });
    // The name was only written to the meta above. It takes this second transcription to put it
    // into the transcript and to store the voice print.
    ASSERT_TRUE(transcribe(first));
    EXPECT_THAT(readFile(first.transcriptURL()), HasSubstr("Анна:"));
    const auto prints = MeetingVoiceID::load();
    // Only the voice that was given a name is remembered; the other labelled one leaves no print.
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].name, "Анна");

    // The same three voices in a new folder whose meta holds no names, so a name found there can
    // come only from the stored print.
    const auto next = record("2026-03-06 10-00", march5At1407 + 72000);
    ASSERT_TRUE(transcribe(next));
    // The map goes from this meeting's label to the remembered name. The first voice has no print,
    // so it is absent here and keeps its number in the transcript.
    EXPECT_EQ(MeetingStore::readMeta(next)->recognisedVoices,
              (std::map<std::string, std::string>{{"Собеседник 2", "Анна"}}));
    EXPECT_THAT(readFile(next.transcriptURL()), HasSubstr("Анна:"));
    EXPECT_THAT(readFile(next.transcriptURL()), HasSubstr("Собеседник 1:"));
}

} // namespace
} // namespace marlet
#endif
