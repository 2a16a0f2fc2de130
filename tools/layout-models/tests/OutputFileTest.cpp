#include "tools/layout-models/OutputFile.hpp"

#include "platform/foundation/Files.hpp"
#include "tests/support/TempFolder.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace marlet::tools {
namespace {

using platform::Files;

// Files of this process may grow to `bytes` while it lives; a write past it fails (EFBIG), as a
// full disk would stop it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputFileTest, AWriteThatStopsHalfWayLeavesTheOldModelWhole) {
    testing::TempFolder folder;
    const std::filesystem::path model = folder.write("en.json", "{\"old\": true}\n");
    const std::string bigger(1024, 'x');
    {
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
