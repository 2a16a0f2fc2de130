/*
 * Checks how the login shell is chosen and where system programs are looked for, against small
 * files written under a temporary home. The helpers of the fixture make the programs and the list
 * of shells; the list is parsed first, and its paths are then handed to the choice beside the
 * candidates of SHELL and of the account. The later tests call the forms without arguments, which
 * take everything from the environment, so they first set MARLET_SYSTEM_ROOT to a folder of the
 * temporary home.
 */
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
    // The stream is a temporary, so the text is written and the file closed before the mode is
    // set. Setting the mode first would make a mode without the write bit refuse the open. The
    // default mode can be executed by its owner; a test that needs a file that cannot run passes
    // its own.
    fs::path program(const std::string& name, fs::perms perms = fs::perms::owner_all) {
        const fs::path path = home.path() / "bin" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, perms);
        return path;
    }
    // A second call with the same name replaces the list before it, so a result must be parsed
    // from one list before the next is written, as the callers here do.
    fs::path list(const std::string& text, const std::string& name = "shells") {
        const fs::path path = home.path() / name;
        std::ofstream(path) << text;
        return path;
    }
};

// What a candidate for the login shell is, as the person's account or SHELL may name one.
struct Candidate {
    std::string what;
    std::optional<std::string> path;
    // Says whether the path goes into the list the test writes, and so has no effect on a
    // candidate without a path.
    bool listed = false;
    bool runs = false; // an executable file at an absolute path
};

// Each candidate of SHELL against each of the account: the shell is the first of the two that the
// system's list names and that runs, else the standard shell.
TEST_F(SystemProgramsTest, TheLoginShellIsTheFirstThatTheSystemListsAndThatRuns) {
    // Only the first two are both listed and able to run; each other row fails at least one of the
    // two conditions. The folder is there because a folder usually carries execute bits too, so a
    // check of the permission alone would take it for a program.
    const std::vector<Candidate> candidates = {
        {"listed", program("zsh").string(), true, true},
        {"another listed", program("fish").string(), true, true},
        {"unlisted", program("tcsh").string(), false, true},
        {"listed, missing", (home.path() / "bin/ksh").string(), true, false},
        {"listed, not executable", program("mksh", fs::perms::owner_read | fs::perms::owner_write).string(), true,
         false},
        {"listed, a folder", (home.path() / "bin").string(), true, false},
        {"nologin", program("nologin").string(), false, true},
        {"false", program("false").string(), false, true},
        {"python3", program("python3").string(), false, true},
        {"env", program("env").string(), false, true},
        {"listed by a relative name", "zsh", true, false},
        {"empty", "", false, false},
        {"none", std::nullopt, false, false},
    };
    // The list opens with a comment and an empty line, and each path gets blanks before it and a
    // comment after it, so the paths match only if the parser strips all of that.
    std::string text = "# /etc/shells: valid login shells\n\n";
    for (const Candidate& c : candidates) {
        if (c.listed && c.path) {
            text += "  " + *c.path + "   # the person's\n";
        }
    }
    const auto listed = SystemPrograms::listedShells(list(text));
    for (const Candidate& environment : candidates) {
        for (const Candidate& account : candidates) {
            // All 169 pairs are tried. With the unlisted tcsh in SHELL and fish in the account,
            // the answer is fish; with python3 and nologin, neither is listed and the standard
            // shell is left.
            const bool environmentGood = environment.listed && environment.runs;
            const bool accountGood = account.listed && account.runs;
            // A path is dereferenced only for a good candidate, and the row without a path is
            // marked neither listed nor running, so the optional is never read empty.
            const std::string expected = environmentGood ? *environment.path
                                         : accountGood   ? *account.path
                                                         : std::string(SystemPrograms::standardShell);
            EXPECT_EQ(SystemPrograms::loginShell(environment.path, account.path, listed), expected)
                << "SHELL " << environment.what << ", account " << account.what;
        }
    }
}

TEST_F(SystemProgramsTest, AListOfLoginShellsNamesThePathOfEachLineThatIsNoComment) {
    // The indented line yields /opt/shells/zsh, cut at the blank before "extra", and the line
    // whose first mark after a blank is # yields nothing. The order of the list is kept.
    EXPECT_EQ(SystemPrograms::listedShells(
                  list("# comment\n/bin/sh\n\n\t/opt/shells/zsh extra\n #/opt/shells/csh\n/opt/shells/fish")),
              (std::vector<std::string>{"/bin/sh", "/opt/shells/zsh", "/opt/shells/fish"}));
    // A carriage return left on the path would make it "/bin/sh\r", which equals no candidate.
    EXPECT_EQ(SystemPrograms::listedShells(list("/bin/sh\r\n/opt/shells/bash\t# the person's\r\n")),
              (std::vector<std::string>{"/bin/sh", "/opt/shells/bash"}))
        << "lines ended as another system ends them";
    EXPECT_TRUE(SystemPrograms::listedShells(home.path() / "missing").empty());
    EXPECT_TRUE(SystemPrograms::listedShells(home.path()).empty()) << "a folder in the list's place";
    const std::string last = "\n/bin/last";
    // The filler is one long comment line, sized so that filler and last line together are exactly
    // the limit. That list is still read to its end. One byte more gives an empty result, not a
    // list cut short, which could otherwise name a path such as "/bin/las".
    const std::string filler(SystemPrograms::loginShellsListLimit - last.size(), '#');
    EXPECT_EQ(SystemPrograms::listedShells(list(filler + last, "full")), std::vector<std::string>{"/bin/last"});
    EXPECT_TRUE(SystemPrograms::listedShells(list("#" + filler + last, "large")).empty()) << "past the limit";
}

// The edges of naming a shell: a list is read as the C library reads it, and a candidate is the shell
// only when the list names it in the very spelling it is given in.
TEST_F(SystemProgramsTest, AShellIsOneTheListNamesInTheSpellingItIsGiven) {
    const std::string zsh = program("zsh").string();
    const fs::path linked = home.path() / "bin/zsh-link";
    fs::create_symlink(zsh, linked);
    const fs::path dangling = home.path() / "bin/gone";
    // The target is never created, so the link can be listed by its own name and still have
    // nothing to run.
    fs::create_symlink(home.path() / "bin/nowhere", dangling);
    const std::string spaced = program("my shell").string();
    struct Case {
        std::string what;
        std::string list;
        std::string shell;
        bool used;
    };
    // A path starts at the first slash of its line and ends at a blank or a #, which is why words
    // before it do no harm, a # before it hides it, and a path with a blank comes out cut.
    // Spellings are compared as text: neither "..", a trailing slash nor a link is resolved to
    // find a match.
    const std::vector<Case> cases = {
        {"a comment right after the path", zsh + "# the person's\n", zsh, true},
        {"words before the path", "shell " + zsh + "\n", zsh, true},
        {"a comment before the path", "#" + zsh + "\n", zsh, false},
        {"a line with no path", "zsh\n", "zsh", false},
        {"the path with a slash more", zsh + "\n", zsh + "/", false},
        {"the path through \"..\"", zsh + "\n", (home.path() / "bin/../bin/zsh").string(), false},
        {"a blank after the path in SHELL", zsh + "\n", zsh + " ", false},
        {"a link the list names", linked.string() + "\n", linked.string(), true},
        {"a link to a listed shell, itself unlisted", zsh + "\n", linked.string(), false},
        {"a listed link that leads nowhere", dangling.string() + "\n", dangling.string(), false},
        {"a path with a blank, which a list cannot name", spaced + "\n", spaced, false},
        {"an empty list", "", zsh, false},
        {"a list of blanks and tabs", " \t\n\t\n", zsh, false},
        {"a list ended without a line break", "/bin/sh\n" + zsh, zsh, true},
        {"the standard shell listed", "/bin/sh\n", "/bin/sh", true},
    };
    for (const Case& c : cases) {
        const auto listed = SystemPrograms::listedShells(list(c.list));
        // With no account to fall back on, a refused shell leads straight to the standard one.
        EXPECT_EQ(SystemPrograms::loginShell(c.shell, std::nullopt, listed),
                  c.used ? c.shell : std::string(SystemPrograms::standardShell))
            << c.what;
    }
}

// The shell of the running process: SHELL, else the account's, from the list of the system the test
// plays.
TEST_F(SystemProgramsTest, TheLoginShellOfThisProcessIsReadFromTheSystemsOwnList) {
    const std::string fish = program("fish").string();
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // Copied at once, because getpwuid returns storage that a later call may overwrite.
    const std::string accountShell = account->pw_shell;
    Environment::current().set("MARLET_SYSTEM_ROOT", (home.path() / "system").string());
    fs::create_directories(home.path() / "system/etc");
    // The account's own shell is listed as well, so that the fallback below depends only on
    // whether that file can be executed on the machine running the test.
    std::ofstream(home.path() / "system/etc/shells") << fish << "\n" << accountShell << "\n";
    EXPECT_EQ(SystemPrograms::loginShellsList(), home.path() / "system/etc/shells");
    Environment::current().set("SHELL", fish);
    EXPECT_EQ(SystemPrograms::loginShell(), fish);
    Environment::current().set("SHELL", std::nullopt);
    EXPECT_EQ(SystemPrograms::loginShell(), Files::isExecutableFile(accountShell) ? accountShell : "/bin/sh");
    // Opening the stream empties the old list. The next answer must change with it, so the list
    // cannot be kept from an earlier call.
    std::ofstream(home.path() / "system/etc/shells") << "# nothing listed\n";
    Environment::current().set("SHELL", fish);
    EXPECT_EQ(SystemPrograms::loginShell(), "/bin/sh") << "a shell the system does not list";
}

TEST_F(SystemProgramsTest, SystemProgramsAreFoundWhereATestPlaysTheSystem) {
    // These two hold only while MARLET_SYSTEM_ROOT is not set, so they come before the line that
    // sets it.
    EXPECT_EQ(SystemPrograms::tar(), "/usr/bin/tar");
    EXPECT_EQ(SystemPrograms::loginShellsList(), "/etc/shells");
    Environment::current().set("MARLET_SYSTEM_ROOT", (home.path() / "system").string());
    // The test puts no program under this root: the path is the root joined with the usual place,
    // whether or not a file is there.
    EXPECT_EQ(SystemPrograms::tar(), home.path() / "system/usr/bin/tar");
    EXPECT_EQ(SystemPrograms::processStatus(), home.path() / "system/bin/ps");
    EXPECT_EQ(SystemPrograms::stackSampler(), home.path() / "system/usr/bin/gdb");
}

} // namespace
