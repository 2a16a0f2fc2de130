#include "platform/foundation/Files.hpp"
#include "platform/foundation/Process.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempFolder.hpp"
#include "wordforms/marlet_fst.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

namespace fs = std::filesystem;
using platform::Files;
using platform::Process;

// The data tools replace their outputs, never rewrite them in place: a running app that has a
// word-form file mapped would be ended by SIGBUS if the file shrank under it.
class ToolOutputTest : public testing::PlatformTest {
protected:
    Process::Termination run(const std::string& tool, std::vector<std::string> arguments) {
        Process::Options options;
        options.executable = tool;
        options.arguments = std::move(arguments);
        auto launched = Process::launch(options);
        if (!launched) {
            throw std::runtime_error(launched.error().message());
        }
        return launched->process->waitUntilExit();
    }

    // An output path that shares its file with `kept`, with a link to `kept` where a tool might put
    // its temporary file: a tool that wrote through either would change `kept`.
    fs::path linkedOutput(const std::string& name) {
        const fs::path output = folder.path() / name;
        fs::create_hard_link(kept, output);
        fs::create_symlink(kept, output.string() + ".part");
        return output;
    }

    static bool contains(const fs::path& path, std::string_view word) {
        marlet_fst* fst = marlet_fst_open(path.c_str());
        const bool found = marlet_fst_contains(fst, word.data(), word.size());
        marlet_fst_close(fst);
        return found;
    }

    static constexpr Process::Termination kSuccess{Process::Termination::Reason::exit, 0};
    testing::TempFolder folder;
    fs::path kept = folder.write("kept", "the old contents");
};

TEST_F(ToolOutputTest, TheAutomatonBuilderReplacesItsOutput) {
    const fs::path words = folder.write("words.txt", "мир\nпривет\n");
    const fs::path output = linkedOutput("forms.fst");
    ASSERT_EQ(run(MARLET_FST_BUILD, {words, output}), kSuccess);
    EXPECT_EQ(testing::readBack(kept).value_or(""), "the old contents");
    EXPECT_TRUE(contains(output, "мир"));

    // A dictionary open on the old file goes on reading it whole while a new one takes its name.
    marlet_fst* open = marlet_fst_open(output.c_str());
    folder.write("words.txt", "слово\n");
    ASSERT_EQ(run(MARLET_FST_BUILD, {words, output}), kSuccess);
    EXPECT_EQ(marlet_fst_len(open), 2u);
    EXPECT_TRUE(marlet_fst_contains(open, "привет", std::string_view("привет").size()));
    marlet_fst_close(open);
    EXPECT_TRUE(contains(output, "слово"));
}

TEST_F(ToolOutputTest, TheFormSelectionReplacesItsOutputs) {
    const fs::path forms = folder.write("forms.txt", "мир\nпривет\n");
    const fs::path spellings = folder.write("spellings.txt", "");
    const fs::path output = linkedOutput("selected.txt");
    ASSERT_EQ(run(RU_FORMS_SELECT, {"join", forms, spellings, output}), kSuccess);
    EXPECT_EQ(testing::readBack(kept).value_or(""), "the old contents");
    EXPECT_EQ(testing::readBack(output).value_or(""), "мир\nпривет\n");
}

} // namespace
} // namespace marlet::tools
