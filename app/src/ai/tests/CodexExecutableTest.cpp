/*
 * Checks where the search for codex looks and which candidate it picks. The tests hand locateIn
 * both the environment and the check that says whether a path can run, so neither is taken from
 * the machine. One test refuses every candidate to record the whole order, and the other accepts
 * chosen paths and looks at the answer.
 */
#include "ai/CodexExecutable.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace marlet {
namespace {

// The order matters, because the recorded candidates are compared with this list element by
// element.
const std::vector<std::string> fixedPaths = {
    "/Applications/ChatGPT.app/Contents/Resources/codex-cli/CodexCLI.app/Contents/MacOS/codex",
    "/Applications/Codex.app/Contents/Resources/codex-cli/CodexCLI.app/Contents/MacOS/codex",
    "/Applications/ChatGPT.app/Contents/Resources/codex",
    "/Applications/Codex.app/Contents/Resources/codex",
    "/opt/homebrew/bin/codex",
    "/usr/local/bin/codex",
};

// The head is taken by value, so appending to it leaves fixedPaths as it was.
std::vector<std::string> followedBy(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(CodexExecutableTest, CandidatesComeInOrderOnceEachAndOnlyAbsolutePathPiecesCount) {
    struct Case {
        const char* name;
        platform::Environment::Variables environment;
        std::vector<std::string> tested;
    };
    // In the PATH "::/usr/local/bin:" three pieces are empty and the fourth gives
    // /usr/local/bin/codex, which is already a fixed path, so nothing is added. The "~" of the
    // override stays as written even with HOME set.
    const Case cases[] = {
        {"an empty environment tests the fixed paths only", {}, fixedPaths},
        {"an empty override is ignored", {{"MARLET_CODEX_EXECUTABLE", ""}}, fixedPaths},
        {"the override comes first, unchanged",
         {{"MARLET_CODEX_EXECUTABLE", "~/codex"}, {"HOME", "/home/p"}},
         followedBy(followedBy({"~/codex"}, fixedPaths), {"/home/p/.local/bin/codex"})},
        {"empty pieces are dropped and a repeat is tested once", {{"PATH", "::/usr/local/bin:"}}, fixedPaths},
        {"relative pieces are never searched",
         {{"PATH", "bin:/srv/tools:./local:../up:/opt/x"}},
         followedBy(fixedPaths, {"/srv/tools/codex", "/opt/x/codex"})},
        {"home then the path in its order",
         {{"HOME", "/h"}, {"PATH", "/b:/a"}},
         followedBy(fixedPaths, {"/h/.local/bin/codex", "/b/codex", "/a/codex"})},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tested;
        auto found = CodexExecutable::locateIn(c.environment, [&](const std::string& path) {
            tested.push_back(path);
            // Refusing each path keeps the search going to its last candidate.
            return false;
        });
        EXPECT_FALSE(found) << c.name;
        EXPECT_EQ(tested, c.tested) << c.name;
    }
}

TEST(CodexExecutableTest, TheFirstCandidateThatPassesIsTheAnswer) {
    // /usr/local/bin/codex is a fixed path and so beats /b/codex from PATH, until the override
    // moves /b/codex to the front.
    const std::set<std::string> executables = {"/usr/local/bin/codex", "/b/codex"};
    const auto isExecutable = [&](const std::string& path) { return executables.contains(path); };
    EXPECT_EQ(CodexExecutable::locateIn({{"PATH", "/b"}}, isExecutable), "/usr/local/bin/codex");
    EXPECT_EQ(CodexExecutable::locateIn({{"MARLET_CODEX_EXECUTABLE", "/b/codex"}}, isExecutable), "/b/codex");
    EXPECT_EQ(CodexExecutable::locateIn({{"MARLET_CODEX_EXECUTABLE", "/not/there"}, {"PATH", "/b"}},
                                        [](const std::string& path) { return path == "/b/codex"; }),
              "/b/codex")
        << "an override that does not run leaves the search going";
}

} // namespace
} // namespace marlet
