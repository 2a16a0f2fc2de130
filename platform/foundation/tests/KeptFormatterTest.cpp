#include "platform/foundation/KeptFormatter.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace marlet::platform {
namespace {

// A key's formatter is made once and then kept, while at most 64 are kept: the 65th clears them all,
// and each is made again when next asked for. Each thread keeps its own: the test asks on threads of
// its own, which have kept nothing yet, whatever ran before it in the process.
TEST(KeptFormatterTest, AFormatterIsMadeOnceUntilSixtyFourAreKept) {
    int made = 0;
    const auto kept = [&made](int key) {
        return keptFormatter<int>(key, [&] {
            ++made;
            return std::make_unique<int>(key);
        });
    };
    std::thread([&] {
        const int* first = kept(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(*first, 0);
        EXPECT_EQ(kept(0), first);
        EXPECT_EQ(made, 1);
        for (int key = 1; key < 64; ++key) {
            EXPECT_EQ(*kept(key), key);
        }
        EXPECT_EQ(made, 64);
        EXPECT_EQ(kept(0), first) << "64 are kept";
        EXPECT_EQ(made, 64);
        EXPECT_EQ(*kept(64), 64);
        EXPECT_EQ(made, 65);
        EXPECT_EQ(*kept(0), 0);
        EXPECT_EQ(made, 66) << "the 65th cleared the others";
    }).join();
    std::thread([&] { EXPECT_EQ(*kept(0), 0); }).join();
    EXPECT_EQ(made, 67) << "another thread makes its own";
}

} // namespace
} // namespace marlet::platform
