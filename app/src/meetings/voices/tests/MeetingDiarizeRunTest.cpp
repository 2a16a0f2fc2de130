/*
 * Exercises MeetingDiarize::run with shell scripts in place of the real tool. The fixture lays out
 * models, a recording and a setting under the test's home; a test then changes the script, its
 * answer or the setting and checks the result's flags and the log lines. The setting, the files
 * and the log carry over from one run to the next within a test, so the order of the steps matters
 * and log counts add up.
 */
#include "meetings/MeetingDiarize.hpp"
#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"

#include <atomic>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using MeetingDiarize::Segment;
using ::testing::ElementsAre;

TEST(MeetingDiarizeDeadline, GrowsWithTheRecordingBetweenTwoAndFifteenMinutes) {
    // 600 s gives a value strictly between the bounds, so this line is the one that shows the
    // growth. The others land on a bound: five hours on 900, an empty or negative length on 120.
    EXPECT_DOUBLE_EQ(MeetingDiarize::deadline(600), 150);
    EXPECT_DOUBLE_EQ(MeetingDiarize::deadline(5 * 3600), 900);
    EXPECT_DOUBLE_EQ(MeetingDiarize::deadline(0), 120);
    EXPECT_DOUBLE_EQ(MeetingDiarize::deadline(-50), 120);
    EXPECT_THAT(
        MeetingDiarize::arguments("/r.wav", "/o.json", std::nullopt),
        ElementsAre("process", "/r.wav", "--mode", "offline", "--threshold", "0.8", "--output", "/o.json"));
    // The models folder is passed only when there is one, after the arguments both forms share.
    EXPECT_THAT(MeetingDiarize::arguments("/r.wav", "/o.json", fs::path("/m")),
                ElementsAre("process", "/r.wav", "--mode", "offline", "--threshold", "0.8", "--output",
                            "/o.json", "--models-dir", "/m"));
}

class MeetingDiarizeRunTest : public testing::AppTest {
protected:
    // The file list returned by the writer goes into the setting, so the check of the models
    // compares against what was really written. The build is a fixed "7", which keeps the
    // breaker's record independent of the bundle, and the repair does nothing, so refused models
    // start no installation.
    MeetingDiarizeRunTest() {
        files = testing::writeVoiceSplitterModels(VoiceSplitter::modelsDirectory("t1", support()));
        setting.tool = MeetingDiarize::Tool{writeTool(home() / "tool").string(), true};
        setting.artifact = testing::testVoiceSplitterArtifact();
        setting.support = support();
        setting.files = files;
        setting.supportedSystem = true;
        setting.breaker.build = "7";
        setting.repair = [] {};
        recording(600);
    }
    // A tool that copies "$HOME/answer" to its output, or does `body` first.
    fs::path writeTool(const fs::path& path, const std::string& body = {}) const {
        // The loop looks one argument ahead: when the first is --output it keeps the second as the
        // path. Since the body comes first, an "exit 3" there ends the script before it writes
        // output. The answer is read from $HOME at run time, so a test can change it without
        // writing the tool again.
        std::ofstream(path) << "#!/bin/sh\n"
                            << body
                            << "\n"
                               "while [ $# -gt 0 ]; do [ \"$1\" = --output ] && out=\"$2\"; shift; done\n"
                               "cat \"$HOME/answer\" > \"$out\"\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    void answer(const std::string& json) const { std::ofstream(home() / "answer") << json; }
    fs::path recording(double seconds) const {
        auto path = home() / "system.wav";
        std::ofstream(path).close();
        // 44 bytes of header plus 32000 bytes for each second: 600 s makes 19,200,044 bytes. The
        // file is grown by resizing, so it is all zeros and only its size is meaningful.
        fs::resize_file(path, 44 + static_cast<std::uintmax_t>(seconds * 32000));
        return path;
    }
    fs::path support() const { return home() / "support"; }
    MeetingDiarize::RunResult run(bool force = false) {
        return MeetingDiarize::run(home() / "system.wav", force, setting);
    }

    VoiceSplitterManifest::Files files;
    MeetingDiarize::RunSetting setting = MeetingDiarize::RunSetting::standard();
};

TEST_F(MeetingDiarizeRunTest, TheAnswersSegmentsComeInTimeOrderWithoutMalformedOnes) {
    // Two of the five are dropped: the one whose start is a string and the one without a speaker.
    // The text inside an embedding costs that segment only its embedding, and an unknown key is
    // ignored. Of the two that start at 10, A comes before C.
    answer(R"({"segments":[
        {"startTimeSeconds":50,"endTimeSeconds":60,"speakerId":"B","embedding":[1,2]},
        {"startTimeSeconds":"1","endTimeSeconds":9,"speakerId":"A"},
        {"startTimeSeconds":10,"endTimeSeconds":20,"speakerId":"A","embedding":[1,"x"]},
        {"startTimeSeconds":10,"endTimeSeconds":90,"speakerId":"C","extra":true},
        {"startTimeSeconds":5,"endTimeSeconds":9}]})");
    auto result = run();
    EXPECT_TRUE(result.splitRan);
    EXPECT_FALSE(result.notSplit);
    EXPECT_THAT(*result.segments, ElementsAre(Segment{10, 20, "A", {}}, Segment{10, 90, "C", {}},
                                              Segment{50, 60, "B", {1, 2}}));
    EXPECT_EQ(logLinesStarting("meeting/voices: 3 segments in 0.0 s, 0 voices (of 3 before fragment cleanup)")
                  .size(),
              1u);
    // The iterator throws if the folder is missing, so this asks for a tmp folder that exists and
    // holds nothing once the run is over.
    EXPECT_EQ(std::distance(fs::directory_iterator(support() / "tmp"), {}), 0);
}

TEST_F(MeetingDiarizeRunTest, AnAnswerWithNoUsableSegmentStillCountsAsRan) {
    // The tool ends with status 0 here, so the run counts as done even though its answer gives no
    // segments; each of the four answers logs one line.
    for (const std::string json :
         {R"({"segments":[]})", R"({"segments":[{"speakerId":"A"}]})", "[1]", "not json"}) {
        answer(json);
        auto result = run();
        EXPECT_EQ(result.segments, std::nullopt) << json;
        EXPECT_TRUE(result.splitRan) << json;
    }
    EXPECT_EQ(logCount("meeting/voices: could not parse the answer"), 4);
}

TEST_F(MeetingDiarizeRunTest, EveryFailureKeepsOneLabelAndSaysWhetherARedoWouldRun) {
    struct Case {
        std::string name;
        std::string body;
        bool notSplit;
        std::string line;
    };
    // The second script sends the signal to its own shell, so the run sees a process ended by
    // signal 11 rather than an exit status. Only that case sets notSplit; a plain bad exit does
    // not.
    const std::vector<Case> cases = {
        {"exit 3", "exit 3", false,
         "meeting/voices: the voice splitter ended badly (exit status 3) - the far side keeps one label"},
        {"segfault", "kill -SEGV $$", true,
         "meeting/voices: the voice splitter was interrupted (signal 11) - the far side keeps one label"},
    };
    for (const auto& c : cases) {
        writeTool(home() / "tool", c.body);
        auto result = run();
        EXPECT_EQ(result.segments, std::nullopt) << c.name;
        EXPECT_EQ(result.notSplit, c.notSplit) << c.name;
        EXPECT_FALSE(result.splitRan) << c.name;
        EXPECT_EQ(logCount(c.line), 1) << c.name;
    }
    // The working tool is put back first, so the changed model file is the only thing left that
    // can stop the run.
    writeTool(home() / "tool");
    std::ofstream(VoiceSplitter::modelsDirectory("t1", support()) / VoiceSplitter::modelsFolderName /
                  "plda-parameters.json")
        << "changed";
    auto refused = run();
    EXPECT_EQ(refused.segments, std::nullopt);
    EXPECT_TRUE(refused.notSplit) << "models refused: a redo after the repair splits the voices";
    EXPECT_FALSE(refused.splitRan);

    fs::remove_all(VoiceSplitter::modelsDirectory("t1", support()));
    auto absent = run();
    EXPECT_TRUE(absent.notSplit);
    EXPECT_EQ(
        logCount(
            "meeting/voices: the voice splitter's models are not here yet - the far side keeps one label"),
        1);

    // With no tool in the build a redo could not help either, so notSplit stays false, unlike with
    // missing models above.
    setting.tool.reset();
    EXPECT_FALSE(run().notSplit);
    EXPECT_EQ(logCount("meeting/voices: this build has no voice splitter - the far side keeps one label"), 1);

    (void)platform::Defaults::standard().set(MeetingDiarize::enabledKey, false);
    // The tool is still absent here, so an unchanged log also shows that the switch is consulted
    // before the missing tool would be reported.
    auto before = logLines().size();
    EXPECT_FALSE(run().notSplit);
    EXPECT_EQ(logLines().size(), before) << "off says nothing";
}

TEST_F(MeetingDiarizeRunTest, TwoDeadlineStopsInARowPauseTheToolUntilARedo) {
    // The script ignores TERM, and the sleep it starts inherits that, so a polite stop is not
    // enough to end either of them.
    writeTool(home() / "tool", "trap '' TERM; sleep 1000");
    // The fixed 30 s below applies only with this off; otherwise the deadline would follow the
    // length of the recording.
    setting.deadlineFromRecording = false;
    setting.deadline = 30;
    auto runPastDeadline = [&] {
        MeetingDiarize::RunResult result;
        std::atomic<bool> done = false;
        // The run blocks until its deadline, so it needs a thread of its own while this one moves
        // the test clock. Each step of 40 s exceeds the 30 s deadline, and the steps repeat
        // because one may come before the run has begun to wait. The result is written before the
        // atomic flag is set, so it can be read once the loop ends.
        platform::Thread thread("diarize", [&] {
            result = run();
            done = true;
        });
        while (!done) {
            clock.advance(40);
        }
        return result;
    };
    EXPECT_TRUE(runPastDeadline().notSplit);
    const std::string paused =
        "voice splitter: paused - 2 runs in a row were stopped at their deadline; it runs "
        "again on a redo or after an update";
    // One stop is below the limit of 2, so nothing is announced yet; the second one logs the
    // pause.
    EXPECT_EQ(logCount(paused), 0);
    runPastDeadline();
    EXPECT_EQ(logCount(paused), 1);
    EXPECT_TRUE(setting.breaker.isOpen());

    // The tool works again and has a good answer ready, so the skipped run below can only be due
    // to the open breaker.
    writeTool(home() / "tool");
    answer(R"({"segments":[{"startTimeSeconds":0,"endTimeSeconds":40,"speakerId":"A"}]})");
    auto skipped = run();
    EXPECT_TRUE(skipped.notSplit);
    EXPECT_FALSE(skipped.splitRan);
    EXPECT_EQ(
        logCount(
            "voice splitter: paused after 2 runs stopped at their deadline - not run for this transcript; a "
            "redo runs it"),
        1);
    EXPECT_TRUE(run(true).splitRan) << "a redo runs it";
    EXPECT_FALSE(setting.breaker.isOpen()) << "a finished run resets the breaker";
}

TEST_F(MeetingDiarizeRunTest, ADevelopersBuildRunsDirectlyAndLeavesNoOutputFile) {
    setting.tool = MeetingDiarize::Tool{writeTool(home() / "dev-tool").string(), false};
    // The models go with this folder, and the run still succeeds: a tool marked false here does
    // not depend on installed ones.
    fs::remove_all(support());
    answer(R"({"segments":[{"startTimeSeconds":0,"endTimeSeconds":40,"speakerId":"A"}]})");
    auto result = run();
    EXPECT_TRUE(result.splitRan);
    EXPECT_THAT(*result.segments, ElementsAre(Segment{0, 40, "A", {}}));
    writeTool(home() / "dev-tool", "exit 2");
    EXPECT_FALSE(run().splitRan);
    EXPECT_EQ(
        logCount("meeting/voices: the developer's tool ended with status 2 - the far side keeps one label"),
        1);
    // By now one run has succeeded and one has failed, so this covers the clean-up on both paths.
    for (const auto& entry : fs::directory_iterator(temporary())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("marlet-diar-")) << entry.path();
    }
}

} // namespace
} // namespace marlet
