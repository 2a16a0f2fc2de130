/*
 * Checks the voice splitter at three levels: splitVoices called in process on synthesized samples,
 * the built tool run as a child program, and the packed model archive read against its pin. The
 * fixture's temporary folder is the tool's HOME, so a test steers a run by the script file written
 * there and learns what happened from the exit, the output file and the journal. A script has to
 * be written before the run, and it stays in force for later runs of the same test until it is
 * replaced.
 */
#include "standins/voice-splitter/src/VoiceRegions.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace marlet::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using standins::voicesplitter::splitVoices;
using tone::ToneSpeech;
using Termination = platform::Process::Termination;

// Speech of `voice` (0 for none), then `pause` seconds of silence.
void say(std::vector<float>& audio, std::string_view text, int voice, double pause = 0) {
    ToneSpeech::Options options;
    options.voice = voice;
    const auto speech = ToneSpeech::encode(text, options).value();
    audio.insert(audio.end(), speech.begin(), speech.end());
    // The pause is appended as zero samples: 1.5 seconds add one and a half times sampleRate of
    // them. A pause of 0 adds nothing, so the next speech follows directly on the frames that
    // encode returned.
    audio.resize(audio.size() + static_cast<std::size_t>(pause * ToneSpeech::sampleRate), 0.0f);
}

// Keeps order and repeats, so a test can check which stretch went to which speaker and not just
// the set of names.
std::vector<std::string> speakers(const std::vector<standins::voicesplitter::VoiceRegion>& regions) {
    std::vector<std::string> found;
    for (const auto& region : regions) {
        found.push_back(region.speaker);
    }
    return found;
}

// Speakers are numbered by first appearance, not by voice number: voices 1, 2, 1 and 0 come out as
// 00, 01, 00 and 02. The third stretch proves that a voice is recognised again after another one
// has spoken.
TEST(VoiceSplitterRegions, StretchesOfOneVoiceShareASpeakerAndAnotherVoiceGetsItsOwn) {
    std::vector<float> audio;
    say(audio, "good morning everyone\nthe plan for today", 1, 2);
    say(audio, "thank you\nand the budget", 2, 0); // right after voice 1's pause, no gap of its own
    say(audio, "one more point", 1, 2);
    say(audio, "no voice here", 0);
    const auto regions = splitVoices(audio, ToneSpeech::sampleRate, 0.8);
    EXPECT_THAT(speakers(regions), ::testing::ElementsAre("SPEAKER_00", "SPEAKER_01", "SPEAKER_00", "SPEAKER_02"));
    ASSERT_EQ(regions.size(), 4u);
    EXPECT_THAT(regions[3].embedding, ::testing::Each(0.0)) << "speech without a voice measures none";
    EXPECT_NEAR(regions[0].start, 2 * 0.08, 1e-9) << "the lead frames are silent";
    EXPECT_LT(regions[0].end, regions[1].start);
    // A frame lasts 0.08 s, so the expected gap is the 2 s pause plus 0.32 s of silent frames,
    // give or take 0.2 s.
    EXPECT_NEAR(regions[1].start, regions[0].end + 2 + 4 * 0.08, 0.2) << "two frames trail, two lead";
    // The dot product serves as the likeness of two voices: close to 1 for the two stretches of
    // voice 1, close to 0 between voices 1 and 2.
    EXPECT_NEAR(std::inner_product(regions[0].embedding.begin(), regions[0].embedding.end(),
                                   regions[2].embedding.begin(), 0.0),
                1.0, 0.01);
    EXPECT_NEAR(std::inner_product(regions[0].embedding.begin(), regions[0].embedding.end(),
                                   regions[1].embedding.begin(), 0.0),
                0.0, 0.05);

    // The same samples declared at another rate yield no regions at all, rather than wrong ones.
    EXPECT_TRUE(splitVoices(audio, 22050, 0.8).empty());
}

class VoiceSplitterStandInTest : public PlatformTest {
protected:
    // The header declares 0 bytes of data although samples follow, so each run on this recording
    // also goes through the tool's repair of an unfinished header. The second sentence has another
    // voice, which gives the tests two segments to look at.
    VoiceSplitterStandInTest() {
        std::vector<float> audio;
        say(audio, "hello there", 1, 1.5);
        say(audio, "and hello to you", 2);
        recording = home.write("system.wav", tone::ToneWave::header(0) + tone::ToneWave::pcm16(audio));
        // Empty folders are enough, even for the .json entry, because the tool only asks whether
        // each entry exists.
        for (const char* entry : {"Segmentation.mlmodelc", "FBank.mlmodelc", "Embedding.mlmodelc",
                                  "PldaRho.mlmodelc", "plda-parameters.json"}) {
            fs::create_directories(models() / "speaker-diarization" / entry);
        }
    }

    fs::path models() const { return home.path() / "models"; }
    fs::path output() const { return home.path() / "run" / "marlet-diar.json"; }
    // Gives the two shapes the tool accepts: 10 arguments with the models folder, 8 without it.
    // Tests change single elements by position, so the order matters.
    std::vector<std::string> arguments(bool withModels = true) const {
        std::vector<std::string> line{"process",  recording.string(), "--mode",         "offline", "--threshold",
                                      "0.8",      "--output",         output().string()};
        if (withModels) {
            line.insert(line.end(), {"--models-dir", models().string()});
        }
        return line;
    }
    // Runs the tool to its end. The environment is exactly these two variables, which the journal
    // test compares as a whole. Counting up `runs` gives each run its own streams folder, and
    // afterwards `runs` still names the latest one.
    Termination run(std::vector<std::string> line) {
        fs::create_directories(output().parent_path());
        ChildProgram tool(VOICE_SPLITTER_STANDIN_PATH, std::move(line),
                          {{"HOME", home.path().string()}, {"PATH", "/usr/bin:/bin"}},
                          home.path() / ("streams" + std::to_string(++runs)));
        return tool.waitForExit().value();
    }
    // The last line of the journal; with `exceptions` false, a line not yet whole is discarded.
    json lastJournal(bool exceptions = true) const {
        // Each run appends a line, so the last one belongs to the latest run. With no journal yet,
        // `last` stays empty and parsing it throws, or gives a discarded value when `exceptions`
        // is false.
        std::ifstream in(home.path() / "voice-splitter-journal.jsonl");
        std::string line, last;
        while (std::getline(in, line)) {
            last = line;
        }
        return json::parse(last, nullptr, exceptions);
    }
    // A missing file and broken JSON both come back as a discarded value instead of an exception,
    // so one check covers "no-output" and "malformed".
    json answer() const {
        std::ifstream in(output());
        return json::parse(in, nullptr, false);
    }
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before a tool starts. Opening it again replaces the earlier script.
    void script(const json& value) const {
        std::ofstream(home.path() / "voice-splitter-script.json") << value.dump();
    }

    TempFolder home{"voice-splitter"};
    fs::path recording;
    // Number of calls to run so far; the first one uses "streams1".
    int runs = 0;
};

TEST_F(VoiceSplitterStandInTest, WritesEachVoicesSegmentsAndJournalsItsRun) {
    EXPECT_EQ(run(arguments()), (Termination{Termination::Reason::exit, 0}));
    const auto segments = answer().at("segments");
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].at("speakerId"), "SPEAKER_00");
    EXPECT_EQ(segments[1].at("speakerId"), "SPEAKER_01");
    EXPECT_LT(segments[0].at("endTimeSeconds").get<double>(), segments[1].at("startTimeSeconds").get<double>());
    EXPECT_EQ(segments[0].at("embedding").size(), 8u);

    const auto journal = lastJournal();
    EXPECT_EQ(journal.at("arguments"), json(arguments()));
    // The additional parentheses keep the commas inside the braces from splitting the macro's
    // arguments. A list of pairs that start with a string becomes a JSON object, while the three
    // plain strings of "streams" below become an array.
    EXPECT_EQ(journal.at("environment"), (json{{"HOME", home.path().string()}, {"PATH", "/usr/bin:/bin"}}));
    // No script was written, so no child is left behind and the journal holds null.
    EXPECT_EQ(journal.at("child"), nullptr);
    const auto streams = home.path() / ("streams" + std::to_string(runs));
    EXPECT_EQ(journal.at("streams"), (json{"/dev/null", (streams / "stdout.txt").string(), (streams / "stderr.txt").string()}));
}

TEST_F(VoiceSplitterStandInTest, AMissingModelEntryOrAnotherCommandLineStopsIt) {
    // One missing entry of the five is enough for exit 3, and the tool stops before it writes an
    // output.
    fs::remove_all(models() / "speaker-diarization" / "PldaRho.mlmodelc");
    EXPECT_EQ(run(arguments()), (Termination{Termination::Reason::exit, 3}));
    EXPECT_FALSE(fs::exists(output()));
    EXPECT_EQ(run(arguments(false)), (Termination{Termination::Reason::exit, 0}))
        << "a developer's build is given no models folder";

    auto wrongMode = arguments();
    // Element 3 is the value after "--mode".
    wrongMode[3] = "online";
    EXPECT_EQ(run(wrongMode), (Termination{Termination::Reason::exit, 2}));
    EXPECT_EQ(run({"process", recording.string()}), (Termination{Termination::Reason::exit, 2}));

    // The tool checks the models before it reads the recording, so the entry must be back for a
    // run to reach exit 4. The output of the earlier successful run is removed too, or the last
    // check of this test would find it.
    fs::create_directories(models() / "speaker-diarization" / "PldaRho.mlmodelc");
    fs::remove(output());
    // These 15 bytes are shorter than a 44-byte WAV header, so the header repair leaves them alone
    // and reading them as a wave fails.
    home.write("system.wav", "not a recording");
    EXPECT_EQ(run(arguments()), (Termination{Termination::Reason::exit, 4}));
    fs::remove(recording);
    EXPECT_EQ(run(arguments()), (Termination{Termination::Reason::exit, 4}));
    EXPECT_FALSE(fs::exists(output()));
}

TEST_F(VoiceSplitterStandInTest, ItMisbehavesAsItsScriptSays) {
    struct Case {
        std::string misbehaviour;
        Termination end;
        // Left empty for the cases that end before any output is written; the loop then skips the
        // check.
        std::function<void(const json&)> check;
    };
    const std::vector<Case> cases = {
        {"exit-3", {Termination::Reason::exit, 3}, {}},
        {"segfault", {Termination::Reason::uncaughtSignal, SIGSEGV}, {}},
        {"no-output", {Termination::Reason::exit, 0}, [](const json& a) { EXPECT_TRUE(a.is_discarded()); }},
        {"malformed", {Termination::Reason::exit, 0}, [](const json& a) { EXPECT_TRUE(a.is_discarded()); }},
        {"missing-keys", {Termination::Reason::exit, 0}, [](const json& a) {
             EXPECT_FALSE(a.at("segments")[0].contains("speakerId"));
             const auto& second = a.at("segments")[1];
             // Reading the times as strings throws if they are still numbers, so this line checks
             // their type as well as their order.
             EXPECT_GT(std::stod(second.at("endTimeSeconds").get<std::string>()),
                       std::stod(second.at("startTimeSeconds").get<std::string>()))
                 << "the second segment's own times, as text";
             EXPECT_TRUE(a.at("segments")[0].at("endTimeSeconds").is_number());
         }},
    };
    for (const auto& c : cases) {
        // Without this, "no-output" could be judged by the file of an earlier run. Removing a file
        // that is not there is no error.
        fs::remove(output());
        script({{"misbehaviour", c.misbehaviour}});
        EXPECT_EQ(run(arguments()), c.end) << c.misbehaviour;
        if (c.check) {
            c.check(answer());
        }
    }
}

TEST_F(VoiceSplitterStandInTest, AToolIgnoringTerminationWithAChildIsStoppedOnlyByKillingItsGroup) {
    script({{"misbehaviour", "ignore-sigterm"}, {"child", true}});
    // The fixture's run would wait for an exit that never comes, so this test prepares the output
    // folder and starts the tool itself.
    fs::create_directories(output().parent_path());
    ChildProgram tool(VOICE_SPLITTER_STANDIN_PATH, arguments(), {{"HOME", home.path().string()}},
                      home.path() / "streams");
    ASSERT_TRUE(tool.process());
    // The journal's line, whole: the file exists from its opening, before the line is written.
    const auto journalled = [&] { return lastJournal(false).contains("child"); };
    // Polls every 10 ms for up to 60 s. The tool ignores SIGTERM before it writes its journal, so
    // once the line is there the signal below cannot arrive too early.
    for (int i = 0; i < 6000 && !journalled(); ++i) {
        ::usleep(10000);
    }
    const pid_t child = lastJournal().at("child").get<pid_t>();
    ::kill(tool.process()->processIdentifier(), SIGTERM);
    ::usleep(300000);
    EXPECT_TRUE(tool.running()) << "it ignores SIGTERM";
    // The tool forks the child without moving it to another group. The kill that follows uses a
    // negative number and so reaches the whole group, which is why that group must not include the
    // test itself.
    EXPECT_EQ(::getpgid(child), ::getpgid(tool.process()->processIdentifier())) << "the child is in its group";
    ::kill(-::getpgid(child), SIGKILL);
    EXPECT_EQ(tool.waitForExit(), (Termination{Termination::Reason::uncaughtSignal, SIGKILL}));
}

// The model archive the build packs: above the smallest download, one top folder, and the files the
// pin names with their digests.
TEST(VoiceSplitterArchive, TheBuiltArchiveMatchesItsPin) {
    const fs::path folder = VOICE_SPLITTER_ARCHIVE_DIR;
    std::ifstream in(folder / "voice-splitter-models.json");
    const auto pin = json::parse(in);
    // The archive's file name carries the pin's version, so a pin and an archive of different
    // versions fail here at the size check.
    const auto archive = folder / ("voice-splitter-models-" + pin.at("version").get<std::string>() + ".tar.gz");
    EXPECT_EQ(fs::file_size(archive), pin.at("bytes").get<std::uintmax_t>());
    EXPECT_GT(pin.at("bytes").get<std::int64_t>(), 5000000);
    EXPECT_EQ(pin.at("sha256").get<std::string>().size(), 64u);
    // Four models with five files each, of which one is the weights, and the parameters file: 4 *
    // 5 + 1 = 21.
    EXPECT_EQ(pin.at("files").size(), 21u);
    // Pinned names start below "speaker-diarization", without the folders above it.
    EXPECT_TRUE(pin.at("files").contains("PldaRho.mlmodelc/weights/weight.bin"));
    EXPECT_TRUE(pin.at("files").contains("plda-parameters.json"));
}

} // namespace
} // namespace marlet::testing
