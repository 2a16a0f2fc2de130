#include "platform/foundation/SystemPrograms.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/TempHome.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace marlet::platform;
namespace fs = std::filesystem;

namespace {

class SystemProgramsTest : public marlet::testing::TempHomeTest {
protected:
    fs::path program(const std::string& name, fs::perms perms = fs::perms::owner_all) {
        const fs::path path = home.path() / "bin" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, perms);
        return path;
    }
};

// The person's shell from SHELL, else from the user database, each only when it is a program this
// process may run by an absolute path; the standard shell when neither is.
TEST_F(SystemProgramsTest, TheLoginShellIsThePersonsWhereOneCanRunElseTheStandardShell) {
    const std::string zsh = program("zsh").string();
    const std::string fish = program("fish").string();
    const std::string unrunnable = program("tcsh", fs::perms::owner_read | fs::perms::owner_write).string();
    const std::string missing = (home.path() / "bin/ksh").string();
    struct Case {
        std::optional<std::string> environment, account;
        std::string shell;
    };
    for (const Case& c : std::vector<Case>{
             {zsh, fish, zsh},
             {std::nullopt, fish, fish},
             {"", fish, fish},
             {"zsh", fish, fish},
             {unrunnable, fish, fish},
             {missing, zsh, zsh},
             {home.path().string(), std::nullopt, "/bin/sh"},
             {std::nullopt, std::nullopt, "/bin/sh"},
             {missing, unrunnable, "/bin/sh"},
         }) {
        EXPECT_EQ(SystemPrograms::loginShell(c.environment, c.account), c.shell)
            << c.environment.value_or("-") << " " << c.account.value_or("-");
    }
    Environment::current().set("SHELL", fish);
    EXPECT_EQ(SystemPrograms::loginShell(), fish);
    // Without SHELL, the shell the user database names for this user.
    Environment::current().set("SHELL", std::nullopt);
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(SystemPrograms::loginShell(),
              Files::isExecutableFile(account->pw_shell) ? account->pw_shell : "/bin/sh");
}

TEST_F(SystemProgramsTest, SystemProgramsAreFoundWhereATestPlaysTheSystem) {
    EXPECT_EQ(SystemPrograms::tar(), "/usr/bin/tar");
    Environment::current().set("MARLET_SYSTEM_ROOT", (home.path() / "system").string());
    EXPECT_EQ(SystemPrograms::tar(), home.path() / "system/usr/bin/tar");
    EXPECT_EQ(SystemPrograms::processStatus(), home.path() / "system/bin/ps");
    EXPECT_EQ(SystemPrograms::stackSampler(), home.path() / "system/usr/bin/gdb");
}

} // namespace
