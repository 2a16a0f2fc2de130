#include "diagnostics/ContextHygiene.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <utility>

namespace marlet::tools {
namespace {

// The program runs as a child of the test's platform.
class SecretCorpusTest : public testing::PlatformTest {};

// The program over the paths it is given: its exit status and what it printed.
std::pair<int, std::string> corpus(std::vector<std::string> paths, const testing::TempFolder& output) {
    testing::ChildProgram program(SECRET_CORPUS_PATH, std::move(paths), {}, output.path());
    const auto ended = program.waitForExit();
    const bool exited = ended && ended->reason == platform::Process::Termination::Reason::exit;
    return {exited ? ended->status : -1, program.standardOutput()};
}

// A folder is read through, its text files only and no link, and each line where a secret's key stands
// is printed with what both exits made of it, then the figures.
TEST_F(SecretCorpusTest, AFoldersTextFilesAreReadThroughBothExits) {
    testing::TempFolder folder;
    testing::TempFolder elsewhere;
    testing::TempFolder output;
    std::filesystem::create_directories(folder.path() / "conf.d");
    folder.write("settings.ini", "[db]\npassword = hunter2\nuser = anna\n");
    folder.write("conf.d/app.py", "password = os.environ[\"DB_PASSWORD\"]\n");
    folder.write("picture.bin", std::string("password: hunter2\0\x01", 19));
    std::filesystem::create_symlink(elsewhere.write("outside.txt", "token: Xk9mq2Lp\n"),
                                    folder.path() / "outside.txt");
    const auto [status, printed] = corpus({folder.path().string()}, output);
    EXPECT_EQ(status, 0) << printed;
    const std::string hidden(ContextHygiene::placeholderText.defaultText());
    EXPECT_NE(printed.find("settings.ini:2: key\n    text:   password = hunter2\n    ai:     " + hidden +
                           "\n    report: password = <token>\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("app.py:1: key\n    text:   password = os.environ[\"DB_PASSWORD\"]\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("outside"), std::string::npos) << printed;
    EXPECT_NE(
        printed.find("files 2, lines 4, lines with a secret's key 2, spans hidden for the AI services 1, "
                     "values hidden in the report 1, lines where the exits differ 0\n"),
        std::string::npos)
        << printed;
}

TEST_F(SecretCorpusTest, APathThatIsNotThereIsRefused) {
    testing::TempFolder folder;
    EXPECT_EQ(corpus({folder.file("missing")}, folder).first, 2);
    EXPECT_EQ(corpus({}, folder).first, 2);
}

} // namespace
} // namespace marlet::tools
