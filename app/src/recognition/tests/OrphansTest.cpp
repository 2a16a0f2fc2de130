#include "recognition/Orphans.hpp"

#include "platform/foundation/Process.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet {
namespace {

using platform::Process;
using OrphansTest = testing::AppTest;

TEST_F(OrphansTest, SideProcessesAreKnownByTheirPlaceInAnAppFolder) {
    struct Case {
        std::string command;
        bool sidecar;
    };
    for (const auto& c : std::vector<Case>{
             {"/Applications/Marlet.app/Contents/MacOS/whisper-server -m /x/ggml.bin --port 1", true},
             {"/opt/Marlet Local.app/Contents/Helpers/fixup-daemon --port 5", true},
             {"/home/p/marlet-dev/release/whisper-server --port 1", true},
             {"/home/p/MARLET/release/fixup-daemon /models", true},
             {"/Applications/marlet.app/Contents/MacOS/whisper-server", false}, // "Marlet" with a capital
             {"/Applications/Other.app/Contents/MacOS/whisper-server", false},
             {"/usr/bin/whisper-server -m x", false},
             {"/home/p/marlet/release/whisper-server-old", false},
             {"python3 /home/p/Marlet.app/Contents/MacOS/fixup-daemon", false}}) {
        EXPECT_EQ(Orphans::isSidecar(c.command), c.sidecar) << c.command;
    }
    EXPECT_EQ(Orphans::executablePart("/a b/Marlet.app/Contents/MacOS/fixup-daemon --port 5 /m"),
              "/a b/Marlet.app/Contents/MacOS/fixup-daemon");
    EXPECT_EQ(Orphans::executablePart("/x/fixup-daemon /models -v"), "/x/fixup-daemon");
}

TEST_F(OrphansTest, AbandonedAreSideProcessesAdoptedByTheSystem) {
    auto rows = Orphans::parse("10 1 100 /A/Marlet.app/Contents/MacOS/whisper-server\n"
                               "11 50 100 /A/Marlet.app/Contents/MacOS/whisper-server\n"
                               "12 1 100 /usr/bin/whisper-server\n"
                               "13 1 100 /A/Marlet.app/Contents/Helpers/fixup-daemon --port 2\n"
                               "1 1 100 /A/Marlet.app/Contents/MacOS/whisper-server\n");
    EXPECT_THAT(Orphans::abandoned(rows, 13), ::testing::ElementsAre(10));
    EXPECT_THAT(Orphans::abandoned(rows, 99), ::testing::ElementsAre(10, 13));
}

TEST_F(OrphansTest, OnlyAProcessRunningTheExecutableItsCommandNamesIsKilled) {
    Process::Options options;
    options.executable = "/bin/sleep";
    options.arguments = {"30"};
    auto launched = Process::launch(options);
    ASSERT_TRUE(launched);
    pid_t pid = launched->process->processIdentifier();
    EXPECT_FALSE(
        Orphans::killAbandoned({pid, 1, 100, "/A/Marlet.app/Contents/MacOS/whisper-server --port 1"}));
    EXPECT_TRUE(launched->process->isRunning());
    EXPECT_TRUE(Orphans::killAbandoned({pid, 1, 100, "/bin/sleep --for 30"}));
    EXPECT_EQ(launched->process->waitUntilExit(),
              (Process::Termination{Process::Termination::Reason::uncaughtSignal, SIGKILL}));
}

TEST_F(OrphansTest, TheProcessTableListsThisProcess) {
    auto table = Orphans::processTable(5);
    ASSERT_TRUE(table);
    auto rows = Orphans::parse(*table);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.pid == ::getpid(); }));
}

} // namespace
} // namespace marlet
