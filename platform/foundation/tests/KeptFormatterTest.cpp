#include "platform/foundation/KeptFormatter.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

// A key's formatter is made once and then kept, while at most 64 are kept: the 65th clears them all,
// and each is made again when next asked for.
TEST(KeptFormatterTest, AFormatterIsMadeOnceUntilSixtyFourAreKept) {
    int made = 0;
    const auto kept = [&made](int key) {
        return keptFormatter<int>(key, [&] {
            ++made;
            return std::make_unique<int>(key);
        });
    };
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
}

} // namespace
} // namespace marlet::platform
