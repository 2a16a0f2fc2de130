#include "platform/foundation/HeapMemory.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

// The anonymous resident memory of this process, in kB.
long residentAnonymousKB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("RssAnon:")) {
            return std::stol(line.substr(8));
        }
    }
    return -1;
}

// 64 MiB of small blocks, all freed but the last: what stays free lies beneath a block in use, where
// the allocator does not give it back by itself. The margin is wide: the freed blocks are 64 MiB,
// the test asks for half.
TEST(HeapMemoryTest, TheFreePagesBeneathABlockInUseGoBackToTheSystem) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 64 * 1024; ++i) {
        blocks.push_back(std::make_unique<char[]>(1000));
        blocks.back()[0] = 1;
        blocks.back()[999] = 1;
    }
    std::unique_ptr<char[]> last = std::move(blocks.back());
    blocks.clear();
    blocks.shrink_to_fit();
    const long before = residentAnonymousKB();
    HeapMemory::releaseFreePages();
    const long after = residentAnonymousKB();
    EXPECT_GT(before - after, 32 * 1024) << before << " kB before, " << after << " kB after";
    EXPECT_EQ(last[0], 1);
}

} // namespace
} // namespace marlet::platform
