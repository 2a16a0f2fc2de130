/*
 * Checks that writeOutput replaces a file whole or not at all: a write cut short must throw, keep
 * the old contents and leave no other file in the folder, and a later full write must succeed.
 */
#include "tools/layout-models/OutputFile.hpp"

#include "platform/foundation/Files.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/TempFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

using platform::Files;

using testing::FileSizeLimit;

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputFileTest, AWriteThatStopsHalfWayLeavesTheOldModelWhole) {
    testing::TempFolder folder;
    const std::filesystem::path model = folder.write("en.json", "{\"old\": true}\n");
    const std::string bigger(1024, 'x');
    {
        // 1024 bytes cannot fit in 64. The limit is scoped to this block because the same write
        // has to succeed below.
        FileSizeLimit limit(64);
        EXPECT_THROW(writeOutput(model, bigger), std::runtime_error);
    }
    EXPECT_EQ(contents(model), "{\"old\": true}\n");
    EXPECT_EQ(Files::list(folder.path()), std::vector<std::string>{"en.json"}) << "no temporary left";

    writeOutput(model, bigger);
    EXPECT_EQ(contents(model), bigger);
    EXPECT_EQ(Files::mode(model), 0644u) << "the shipped models are readable by all";
}

} // namespace
} // namespace marlet::tools
