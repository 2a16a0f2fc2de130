#include "platform/foundation/Uuid.hpp"

#include <gtest/gtest.h>
#include <set>

namespace marlet::platform {
namespace {

TEST(UuidTest, ReadsEitherCaseAndWritesLowerCase) {
    const auto upper = Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    const auto lower = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(upper->text(), "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(upper->bytes()[0], 0x0A);
    EXPECT_EQ(upper->bytes()[15], 0x4D);
    EXPECT_NE(Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4e"), upper);
}

TEST(UuidTest, RefusesAnythingButTheCanonicalText) {
    for (const char* text : {
             "",
             "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d",      // no hyphens
             "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4",   // one digit short
             "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4dd", // one too many
             "0a1b2c3d-4e5f-4a6b-8c7d_9e0f1a2b3c4d",  // another separator
             "0a1b2c3d-4e5f-4a6b-8c7d9-e0f1a2b3c4d",  // a hyphen moved
             "0a1b2c3g-4e5f-4a6b-8c7d-9e0f1a2b3c4d",  // not hexadecimal
             "{a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4}",
         }) {
        EXPECT_EQ(Uuid::parse(text), std::nullopt) << text;
    }
}

TEST(UuidTest, RandomOnesAreVersion4AndFresh) {
    std::set<Uuid> seen;
    for (int i = 0; i < 64; ++i) {
        const Uuid uuid = Uuid::random();
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
        EXPECT_EQ(Uuid::parse(uuid.text()), uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

} // namespace
} // namespace marlet::platform
